#version 460
// Does nothing: the idle thread dispatches it to keep the GPU clocked up.
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;
void main() {}
