#include "model/linea.h"
