/*
 * Turns a chat request into versioned text and back, and links it to the chat task at both ends.
 * Prepare tells the sender's task that a chat was posted; Run gives the received request to the
 * chat window. Both find the task through the request's target.
 */
#include "chat/request_chat.h"

#include "chat/deploy_chat.h"
#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"
#include "classes/transport/link/request_ids.h"

Request_Base* Request_Chat::Clone(bool copy) const { return copy ? new Request_Chat(*this) : new Request_Chat; }

Request_Base::factoryId Request_Chat::GetFactoryId() const { return Request_Id::Chat; }

std::ostream& Request_Chat::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion) << m_kind << Stm_OutSeparator << m_text << Stm_OutSeparator;
    return Request_Link_Channel::Write(os);
}

std::istream& Request_Chat::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    int kind = 0;
    CString text;
    is >> kind >> Stm_InSeparator;
    // A text longer than kMaxTextLength fails the stream, and the request keeps its old values.
    Gfc_ReadString(is, text, kMaxTextLength) >> Stm_InSeparator;
    if (!is) return is;
    // The base part (the id) must read too, or the request stays as it was.
    Request_Chat read(*this);
    read.Request_Link_Channel::Read(is);
    if (!is) return is;
    read.m_kind = kind;
    read.m_text = text;
    *this = read;
    return is;
}

bool Request_Chat::Prepare() {
    // A target of another type is passed over here, while Run throws for it.
    if (Deploy_Chat* chat = dynamic_cast<Deploy_Chat*>(GetTarget())) chat->NoteChatPosted();
    return true;
}

bool Request_Chat::Run() {
    Deploy_Chat* chat = dynamic_cast<Deploy_Chat*>(GetTarget());
    if (!chat) EXC_THROW(new Exc_Bad_Cast("Dynamic", "Request_Target", "Deploy_Chat"));
    if (Chat_Window_Interface* window = chat->GetChatWindow()) window->ShowChatRequest(*this);
    return true;
}
