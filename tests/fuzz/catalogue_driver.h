#pragma once
// The run of one input of catalogue_fuzz, apart from libFuzzer so that a
// test can feed it too, and the sample inputs its seeds are made of.
//
// The game's cross-promotion data manager is started as the host's call
// starts it and fetches the catalogue over HTTP; every transfer goes through
// a proxy of the driver's own on 127.0.0.1 (no input reaches the network),
// which answers the catalogue with the input's and every art piece or icon it
// names with a small image of the type the name ends in (or, as the input
// chooses, with a broken one, or 404). Frames run until nothing is in flight;
// then the launch roll is asked, and a ready promotion's screen is shown: the
// icon draw picks twelve icons, and a frame draws them.
//
// An input: a byte of choices (bit 0 the store iOS, bit 1 the screen in
// columns, bit 2 the image type PNG, bits 3-4 the country "", "kr", "k",
// "us", bit 5 the host's switch against the launch show, bit 6 the downloads
// refused, bit 7 every image served in the other type than its name says); a
// byte of broken downloads (an image whose file name hashes to bit k set is
// answered with the broken body); the catalogue's body as fuzzgame::TakeFile
// reads it; the rest, the broken body (none: a real image cut in half).

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzcatalogue {

struct Outcome {
    bool ready = false;        // every file downloaded and loading as an image
    bool launchShown = false;  // what the launch roll answered
    int iconsDrawn = 0;        // icon images the screen's frame drew
};

Outcome Run(const uint8_t* data, size_t size);

// A catalogue as the cross-promotion server writes it: six art pieces and
// fourteen apps, every address on http; `denied`: this app in "DENY_APPID".
std::string SampleCatalogue(bool denied = false);
// An input of the catalogue with the choices, broken downloads and broken body.
std::string Input(uint8_t choices, uint8_t broken, const std::string& catalogue, const std::string& brokenBody = {});

}  // namespace fuzzcatalogue
