/*
 * Returns the empty string at once, without looking at anything.
 */
#include "GraphicalSession.h"

std::string MissingGraphicalSession() {
  return {};
}
