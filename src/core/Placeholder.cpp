#include "engine/core/Scene.h"
