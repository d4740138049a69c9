// Registers the prototypes of every conversation state of the program (and the driver's end
// state) in the state registry, under their class names.
#pragma once

void Cnv_RegisterConversationStates();
