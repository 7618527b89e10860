// The page's one game, reached by the exported functions of the player's build and of the test
// build's hooks alike.
#pragma once

#include <memory>
#include <string>

#include "webapp/WebGame.h"

std::unique_ptr<WebGame>& pageGame();
// Keeps a text handed back to the page until the next call that returns one.
const char* keepText(std::string text);
