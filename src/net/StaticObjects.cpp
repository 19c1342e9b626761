// StaticObjects.cpp: the network's list of static objects.
#include "net/StaticObjects.h"

CStaticObjectList NetStaticObjects;
