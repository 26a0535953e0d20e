#pragma once
// What the program asks of its process before it starts.
namespace platform {

// Prepares the process for the file layer: a write past the file-size limit then fails
// with an error instead of ending the program.
void PrepareProcess();

}  // namespace platform
