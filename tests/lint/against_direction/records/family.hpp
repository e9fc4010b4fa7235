// A record family that includes geology: with the direction.
#pragma once

#include "geology/good.hpp"
