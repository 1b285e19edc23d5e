/*
 * Pairs a call on a NetworkManager with the text expected at the host and the text expected in the
 * log, so a test can walk the senders in one loop. A row holds no manager: the caller passes one
 * to send, then compares what arrived with the two strings. SenderRows builds a fresh vector per
 * call and keeps nothing between calls.
 */
#pragma once
// Every request the game makes of the host: the sender, what reaches the host
// ("code a b c" for the integer form, "code:text" for the string form) and
// the log line it writes. The map request draws through the engine's random
// source; install HighestDraw for its row.

#include <functional>
#include <string>
#include <vector>

#include "core/NetworkManager.h"
#include "engine/base/random.h"

namespace coretest {

// Draws the highest value of every range.
struct HighestDraw : engine::RandomSource {
    // Sets all 32 bits, the top of the type. The 566 expected from SendMultiplay_MapIndex rests on
    // this value, so another draw here means another number in that row.
    uint32_t next() override { return 0xFFFFFFFFu; }
};

// The two texts differ in the string form: the code is followed by a colon in sent and by a space
// in logLine, as in "102:com.tarvelo.pellastra" against "102 com.tarvelo.pellastra".
struct SenderRow {
    // Borrows the manager for the length of the call. The lambdas capture nothing, so a row stays
    // usable with any manager handed to it later.
    std::function<void(NetworkManager*)> send;
    std::string sent;
    std::string logLine;
};

// Integer rows carry three values after the code, with 0 for those the sender does not take:
// SendCharge(5) gives "51 5 0 0" and SendLeaderboardRecode(4, 123456) gives "77 4 123456 0".
inline std::vector<SenderRow> SenderRows() {
    // A std::string and not a literal, because two literals cannot be joined with +.
    const std::string ints = "NetworkManager::JniMessage = ";
    const std::string text = "NetworkManager::JniMessage(String) = ";
    // The save row has quotes and braces and the toast row a four-byte UTF-8 character, so these
    // rows also show that text arrives byte for byte.
    return {
        {[](NetworkManager* n) { n->SendMultiplay(); }, "20 0 0 0", ints + "20 0 0 0"},
        {[](NetworkManager* n) { n->SendMultiplay_MapIndex(); }, "21 566 0 0", ints + "21 566 0 0"},
        {[](NetworkManager* n) { n->SendGameRemainBlock(37); }, "23 37 0 0", ints + "23 37 0 0"},
        {[](NetworkManager* n) { n->SendGameRematch(); }, "27 0 0 0", ints + "27 0 0 0"},
        {[](NetworkManager* n) { n->SendGameExit(); }, "28 0 0 0", ints + "28 0 0 0"},
        {[](NetworkManager* n) { n->SendGameStartRematch(); }, "29 0 0 0", ints + "29 0 0 0"},
        {[](NetworkManager* n) { n->SendUUID("0A1B2C3D4E5F"); }, "35:0A1B2C3D4E5F", text + "35 0A1B2C3D4E5F"},
        {[](NetworkManager* n) { n->SendAppName(); }, "36 0 0 0", ints + "36 0 0 0"},
        {[](NetworkManager* n) { n->SendAppVersion(); }, "37 0 0 0", ints + "37 0 0 0"},
        {[](NetworkManager* n) { n->SendSignIn(); }, "40 0 0 0", ints + "40 0 0 0"},
        {[](NetworkManager* n) { n->SendSignOut(); }, "41 0 0 0", ints + "41 0 0 0"},
        {[](NetworkManager* n) { n->SendGooglePlaySave("{\"gold\":5}"); }, "42:{\"gold\":5}", text + "42 {\"gold\":5}"},
        {[](NetworkManager* n) { n->SendCharge(5); }, "51 5 0 0", ints + "51 5 0 0"},
        {[](NetworkManager* n) { n->SendReward(); }, "53 0 0 0", ints + "53 0 0 0"},
        {[](NetworkManager* n) { n->SendInvatefriends(); }, "60 0 0 0", ints + "60 0 0 0"},
        {[](NetworkManager* n) { n->SendInvates(); }, "61 0 0 0", ints + "61 0 0 0"},
        {[](NetworkManager* n) { n->SendLeaderboards(); }, "70 0 0 0", ints + "70 0 0 0"},
        {[](NetworkManager* n) { n->SendAchivements(); }, "71 0 0 0", ints + "71 0 0 0"},
        {[](NetworkManager* n) { n->SendLeaderboardRecode(4, 123456); }, "77 4 123456 0", ints + "77 4 123456 0"},
        {[](NetworkManager* n) { n->SendAchievementRecode(8, 12); }, "78 8 12 0", ints + "78 8 12 0"},
        {[](NetworkManager* n) { n->SendShowMidAd(); }, "80 0 0 0", ints + "80 0 0 0"},
        {[](NetworkManager* n) { n->SendHideMidAd(); }, "81 0 0 0", ints + "81 0 0 0"},
        {[](NetworkManager* n) { n->SendShowBarAd(); }, "82 0 0 0", ints + "82 0 0 0"},
        {[](NetworkManager* n) { n->SendHideBarAd(); }, "83 0 0 0", ints + "83 0 0 0"},
        {[](NetworkManager* n) { n->SendFullAd(); }, "84 0 0 0", ints + "84 0 0 0"},
        {[](NetworkManager* n) { n->SendRewardAd(); }, "85 0 0 0", ints + "85 0 0 0"},
        {[](NetworkManager* n) { n->SendFacebook(); }, "90 0 0 0", ints + "90 0 0 0"},
        {[](NetworkManager* n) { n->SendYoutube(); }, "91 0 0 0", ints + "91 0 0 0"},
        {[](NetworkManager* n) { n->SendShare(); }, "92 0 0 0", ints + "92 0 0 0"},
        {[](NetworkManager* n) { n->SendToastMessage("Gone \xF0\x9F\x98\x80"); }, "93:Gone \xF0\x9F\x98\x80",
         text + "93 Gone \xF0\x9F\x98\x80"},
        {[](NetworkManager* n) { n->SendReview("com.tarvelo.pellastra"); }, "102:com.tarvelo.pellastra",
         text + "102 com.tarvelo.pellastra"},
        {[](NetworkManager* n) { n->SendMoreGame(); }, "103 0 0 0", ints + "103 0 0 0"},
        {[](NetworkManager* n) { n->SendHelp(); }, "118 0 0 0", ints + "118 0 0 0"},
    };
}

}  // namespace coretest
