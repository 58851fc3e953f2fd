#include "model/DBDocument.h"
