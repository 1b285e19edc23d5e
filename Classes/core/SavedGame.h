#pragma once
// A saved game received from the host's game service: the text of a player's
// file, taken only when the file it would become reads back as a record.

#include <memory>
#include <string>

#include "core/UserInfo.h"

// The record the text holds; null when the text is longer than the player's
// file is read (65,535 bytes) or is not a JSON object (a NUL in it included).
std::unique_ptr<UserInfo> ParseSavedGame(const std::string& text);
