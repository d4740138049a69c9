/*
 * Fills the state registry that turns a state's name, as a conversation gives it for its first
 * state, into a state object, so it has to run before the first conversation starts.
 */
#include "conversations/cnv_registration.h"

#include "conversations/cnv_authenticate.h"
#include "conversations/cnv_doorman_answer.h"
#include "conversations/cnv_kestravon_originate.h"
#include "conversations/cnv_rendezvous.h"

void Cnv_RegisterConversationStates() {
    Cnv_RegisterDriverStates();
    Cnv_RegisterState("Cnv_Doorman_Ready", new Cnv_Doorman_Ready);
    Cnv_RegisterState("Cnv_Doorman_Wait_For_Init", new Cnv_Doorman_Wait_For_Init);
    Cnv_RegisterState("Cnv_Doorman_Load_Application", new Cnv_Doorman_Load_Application);
    // Same text as Cnv_Kestravon_Originate::kInitialState; the two change together.
    Cnv_RegisterState("Cnv_Kestravon_Wait_For_Ready", new Cnv_Kestravon_Wait_For_Ready);
    Cnv_RegisterState("Cnv_Kestravon_Send_Init_Data", new Cnv_Kestravon_Send_Init_Data);
    Cnv_RegisterState("Cnv_Kestravon_Wait_For_Success", new Cnv_Kestravon_Wait_For_Success);
    // The next two names have to stay equal to kAnswerState and kOriginateState in Cnv_Rendezvous.
    Cnv_RegisterState("Cnv_Rendezvous_Answer", new Cnv_Rendezvous_Answer);
    Cnv_RegisterState("Cnv_Rendezvous_Originate", new Cnv_Rendezvous_Originate);
    Cnv_RegisterState("Cnv_Authenticate_Info_Exchange", new Cnv_Authenticate_Info_Exchange);
    Cnv_RegisterState("Cnv_Authenticate_Security", new Cnv_Authenticate_Security);
}
