#include "model/mastro.h"
