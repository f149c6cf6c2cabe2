/*
 * Runs the creator's side of a byte exchange with the server. startExchange makes the value
 * fields, puts poll on the event manager's work list and sends the opening letters. From then on
 * poll feeds what it reads to receiveByte, a state machine that fills the fields, while the send
 * methods write the player's choices to the same link. A non-null pollCallback is what marks the
 * exchange as running, and stopPolling clears it together with the link.
 */
#include "creator/reroller.h"

#include <chrono>
#include <cstring>

#include "creator/creator_link.h"
#include "creator/reroll_field.h"
#include "platform/platform.h"
#include "toolkit/application.h"
#include "toolkit/event_mgr.h"
#include "toolkit/resource_file.h"

namespace {

// Receive states inside a stats record, named by what the byte fills.
constexpr int32_t kFirstValue = 6;         // value 1, which also starts the record value
constexpr int32_t kLastSingleValue = 15;   // value 10
constexpr int32_t kWideValueFirst = 16;    // the 32-bit value, low byte first
constexpr int32_t kWideValueLast = 19;
constexpr int32_t kClosingValueLow = 20;   // the 16-bit closing value
constexpr int32_t kClosingValueHigh = 21;

}  // namespace

int64_t Reroller::monotonicSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

void Reroller::pauseOneMillisecond() { platform::Sleep(1); }

Reroller::Reroller() = default;

Reroller::~Reroller() {
    // The callback points at this object and poll writes to the fields, so it has to go before
    // they do.
    stopPolling();
    for (RerollField*& field : fields) {
        delete field;
        field = nullptr;
    }
}

bool Reroller::startExchange(CreatorLink* newLink) {
    if (pollCallback) return false;
    link = newLink;
    pollCallback = new GwWorkObCallBack<Reroller>(&Reroller::poll, this);
    trafficStamp = clockSeconds();

    int32_t section = archive ? archive->FindSection("RRLR") : -1;
    for (int32_t i = 0; i < kFieldCount; ++i) {
        if (fields[i]) continue;  // a second exchange keeps the fields it has
        uint16_t picture = i == 9 ? kTenthFieldPicture : kFieldPicture;
        fields[i] = new RerollField(archive, section, picture);
    }

    if (GwEventMgr* events = theEventMgr()) events->AddWorkProc(pollCallback);
    recordValue = kNoRecordYet;
    if (link) {
        link->sendByte(CRT_MSG_ROLL);
        link->sendByte(CRT_MSG_STATS);
    }
    return true;
}

void Reroller::poll() {
    int64_t now = clockSeconds();
    // Incoming bytes and keep-alives move the stamp; the other sends don't. After a last read at
    // second 100, keep-alives go out at 121 and 142.
    if (now - trafficStamp >= kKeepAliveSeconds) {
        trafficStamp = now;
        if (link) link->sendByte(CRT_MSG_KEEPALIVE);
    }

    uint8_t buffer[kReadSize];
    int32_t count = link ? link->read(buffer, kReadSize) : 0;
    // The server's 'Q' ends the exchange: what follows it in the same read
    // is dropped, as later reads would be, so the split of the reads never
    // changes what the fields show.
    for (int32_t i = 0; i < count && pollCallback; ++i) receiveByte(buffer[i]);
    if (count != 0) trafficStamp = clockSeconds();

    if (pause) pause();
}

// The state lives in the object, so a record may be split across reads at any byte. Inside a
// record each byte is data: a 'Q' there is the value 81, not the end. When idle, bytes other than
// 'Q' and 'S' are ignored.
void Reroller::receiveByte(uint8_t byte) {
    auto setField = [this](int32_t number, uint32_t value) {
        if (RerollField* field = fields[number - 1]) field->setValue(value);
    };

    int32_t state = receiveState;
    if (state == CRT_STATE_IDLE) {
        if (byte == CRT_MSG_QUIT) {
            serverQuit();
        } else if (byte == CRT_MSG_STATS) {
            receiveState = kFirstValue;
        }
        return;
    }
    if (state == kFirstValue) {
        setField(1, byte);
        recordValue = byte;
        receiveState = state + 1;
    } else if (state > kFirstValue && state <= kLastSingleValue) {
        // States 7 to 15 fill fields 2 to 10.
        setField(state - 5, byte);
        receiveState = state + 1;
    } else if (state >= kWideValueFirst && state <= kWideValueLast) {
        int32_t shift = 8 * (state - kWideValueFirst);
        // The low byte assigns rather than adds, which drops what value 1 left behind. Bytes 16,
        // 39, 0, 0 build 16 + 39 * 256 = 10000, shown only once the last has arrived.
        recordValue = shift == 0 ? byte : recordValue + (uint32_t(byte) << shift);
        if (state == kWideValueLast) setField(11, recordValue);
        receiveState = state + 1;
    } else if (state == kClosingValueLow) {
        recordValue = byte;
        receiveState = kClosingValueHigh;
    } else if (state == kClosingValueHigh) {
        recordValue += uint32_t(byte) << 8;
        // recordValue keeps this closing value until the next record starts.
        setField(12, recordValue);
        receiveState = CRT_STATE_IDLE;
    } else {
        receiveState = CRT_STATE_IDLE;
    }
}

void Reroller::stopPolling() {
    // A repeated call finds null and changes nothing, so the destructor can follow serverQuit.
    if (pollCallback) {
        if (GwEventMgr* events = theEventMgr()) events->RemoveWorkProc(pollCallback);
        delete pollCallback;
    }
    pollCallback = nullptr;
    link = nullptr;
}

void Reroller::serverQuit() {
    // Clearing pollCallback also ends the byte loop in poll, and the null link silences later
    // sends.
    stopPolling();
    if (GwApplication* application = currentApplication()) application->Quit(0);
}

void Reroller::sendAccept() {
    if (link) link->sendByte(CRT_MSG_ACCEPT);
}

void Reroller::sendQuit() {
    if (link) link->sendByte(CRT_MSG_QUIT);
}

// With sexFlag 0, classNumber 3 and the name "Ann" plus two blanks, the string sent is "CM30Ann".
// The class must be a single digit, 0 to 9.
void Reroller::sendCreate() {
    char message[kCreateBufferSize] = {};
    message[0] = char(CRT_MSG_CREATE);
    message[1] = sexFlag ? 'F' : 'M';
    message[2] = char('0' + classNumber);
    message[3] = '0';
    // Bounded, so a name of 15 or more characters is cut to 14. At most 18 of the 32 bytes get
    // filled, and the zeros behind them end the string.
    size_t length = strnlen(name, kMaxNameLength);
    std::memcpy(message + 4, name, length);
    length += 4;
    while (length > 0 && message[length - 1] == ' ') message[--length] = '\0';

    if (!link) return;
    link->sendString(message);
    link->sendByte(0x00);
    link->sendByte(CRT_MSG_STATS);
}

// The index counts from 1. A result of 0 can mean a bad index, a missing field or a real zero.
uint32_t Reroller::fieldValue(int32_t index) const {
    if (index < 1 || index > kFieldCount || !fields[index - 1]) return 0;
    return fields[index - 1]->value;
}
