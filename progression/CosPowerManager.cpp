#include "progression/CosPowerManager.h"
