#pragma once

// Keeps the navigation meshes the build made from the content (NavMeshes.cpp, written by
// drivetown_navbake), so the game's first load of the city copies its mesh instead of building it.
void KeepBakedNavMeshes();
