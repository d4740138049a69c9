/*
 * Gives the classes of exc_logic.h their macro-made definitions, each with its base class and a
 * fixed text. The three classes that have a Fields list also get EXC_IMPLEMENT_FIELD_IO, naming
 * the same base.
 */
#include "classes/base/exc_logic.h"

EXC_IMPLEMENT_NAMED(Exc_Logic_Error, Exc_Exception, "Program Logic Error")
EXC_IMPLEMENT_NAMED(Exc_Not_Implemented, Exc_Logic_Error, "Method not implemented")

EXC_IMPLEMENT_NAMED(Exc_Out_Of_Range, Exc_Logic_Error, "Attempted access was out of range")
EXC_IMPLEMENT_FIELD_IO(Exc_Out_Of_Range, Exc_Logic_Error, 18, false)

EXC_IMPLEMENT_NAMED(Exc_Invalid_State, Exc_Logic_Error, "Internal state of object is corrupt.")
EXC_IMPLEMENT_FIELD_IO(Exc_Invalid_State, Exc_Logic_Error, 18, false)

EXC_IMPLEMENT_NAMED(Exc_Bad_Parameter, Exc_Logic_Error, "Invalid parameter passed to class method")
EXC_IMPLEMENT_FIELD_IO(Exc_Bad_Parameter, Exc_Logic_Error, 12, false)
