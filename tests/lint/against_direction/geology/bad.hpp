// A geology header that includes a record family: against the direction.
#pragma once

#include "records/family.hpp"
