// The coffee-making contraption: two watchers and five press handlers that keep
// all of their state in the active flags of scene nodes. Needs Props_button.
#pragma once

#include "inventory/CoffeSuccessButton.h"
#include "inventory/CupWaterChange.h"
#include "inventory/JugeCup.h"
#include "inventory/LidChange.h"
#include "inventory/WaterLidChange.h"
#include "inventory/changeCupState.h"
#include "inventory/onCOffe.h"
