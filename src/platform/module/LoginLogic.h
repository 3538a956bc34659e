#pragma once
#include "Logics.h"
