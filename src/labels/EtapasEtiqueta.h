#pragma once
// What the label thread's steps share inside the engine.

namespace labels {

// Thrown by a step that has shown its message and ends the whole run.
struct ExecucaoAbortada {};

}  // namespace labels
