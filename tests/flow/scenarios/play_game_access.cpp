// The play tests' access to the game object, built into this test program as well.
#include "stage/mode/play_game_access.cpp"
