#include "model/parametri.h"
