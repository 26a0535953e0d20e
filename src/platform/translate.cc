#include "platform/translate.h"

namespace platform {
// English until a catalogue is chosen: the messages are their own English form.
const char* Translate(const char* msgid) { return msgid; }
}  // namespace platform
