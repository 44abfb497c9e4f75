#pragma once
// Detour tile data checked before Detour is given it. Detour trusts a tile completely: its
// counts size the arrays it indexes, polygon vertex and neighbour indices, detail triangles
// and bounding-volume leaves are followed as they stand. A cache file passes its own header
// and checksum checks when it was written by another build, or damaged and checksummed again,
// and such a tile would crash the first path query. This walks the layout the way Detour reads
// it and refuses anything that would send it outside the data.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::navtile {

// True when `data` is one solo ground tile (no off-mesh links, as the builder makes) whose
// every index stays inside it; otherwise false with `reason` ("polygon 3: vertex 7 of 6").
bool Check(const std::vector<uint8_t>& data, std::string& reason);

}  // namespace engine::navtile
