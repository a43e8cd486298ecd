#pragma once

namespace vm {

/// The surface heights and edge flags around one liquid cell, filled by the chunklet mesher and
/// read by the liquid face builders. Forward is north (+z), Right east (+x). Heights in cell units.
struct LiquidNeighbors {
    bool Inited = false;
    float ForwardUp = 0, BackwardUp = 0, RightUp = 0, LeftUp = 0;
    float ForwardRightUp = 0, ForwardLeftUp = 0, BackwardRightUp = 0, BackwardLeftUp = 0;
    float ForwardDown = 0, BackwardDown = 0, RightDown = 0, LeftDown = 0;
    float ForwardRightDown = 0, ForwardLeftDown = 0, BackwardRightDown = 0, BackwardLeftDown = 0;
    bool IsDown = false;  // the cell below holds the same liquid
    // The side face toward that neighbour reaches down to the cell's floor.
    bool IsForwardAir = false, IsBackwardAir = false, IsRightAir = false, IsLeftAir = false;
};

}  // namespace vm
