#include "core/agreement.h"
