#include "messageseam.h"

namespace {
MsgAnswerer &Holder()
{
  static MsgAnswerer answerer;
  return answerer;
}
}  // namespace

void SetMsgAnswerer(MsgAnswerer answerer) { Holder() = std::move(answerer); }

const MsgAnswerer &CurrentMsgAnswerer() { return Holder(); }
