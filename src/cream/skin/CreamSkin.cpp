#include "cream/skin/CreamSkin.h"
