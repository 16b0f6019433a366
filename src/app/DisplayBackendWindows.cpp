/*
 * Answers with a constant, as FLTK on Windows has one backend.
 */
#include "DisplayBackend.h"

DisplayBackend CurrentDisplayBackend() {
  return DisplayBackend::Windows;
}
