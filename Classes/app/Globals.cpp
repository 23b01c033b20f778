/*
 * Defines the shared globals with their values at process start.
 */
#include "Globals.h"

int music = 1;
float ScalePixels = 100.0f;
int choose_char = 0;
int Bandaid_Color_Tag = 0;
bool bandaidSelectionCheck = false;
