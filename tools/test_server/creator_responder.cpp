/*
 * Plays the server in the character creator's exchange of plain bytes. take() reads a byte at a
 * time and is either inside a create message, gathering text up to its 0 byte, or between
 * messages, where one letter is a whole request. That state is kept in the object, so a message
 * may be split over several calls.
 */
#include "tools/test_server/creator_responder.h"

#include "tools/test_server/wire_bytes.h"

namespace test_server {

std::vector<uint8_t> creatorRecordBytes(const CreatorRecord& record) {
    std::vector<uint8_t> bytes = {'S'};
    bytes.insert(bytes.end(), std::begin(record.values), std::end(record.values));
    putLowFirst(bytes, record.wide);
    bytes.push_back(uint8_t(record.closing));
    bytes.push_back(uint8_t(record.closing >> 8));
    return bytes;
}

CreatorResponder::CreatorResponder(uint16_t closingValue, uint32_t seed) : random_(seed), closing_(closingValue) {}

// The remainder 0 to 15 plus 3 gives values from 3 to 18, and wide lies from 100 to 999. The
// generator advances with every record, so a repeated request gets new numbers, while equal seeds
// give equal sequences.
CreatorRecord CreatorResponder::nextRecord() {
    CreatorRecord record;
    // Attributes in the range of three six-sided dice, the rest smaller.
    for (uint8_t& value : record.values) value = uint8_t(3 + random_() % 16);
    record.wide = 100 + random_() % 900;
    record.closing = closing_;
    return record;
}

void CreatorResponder::createMessageEnded(std::vector<std::string>* report) {
    inCreate_ = false;
    ++rolls_;
    // "F30Arwen" reads as female, class 3, Arwen; the third character is skipped. Shorter texts
    // still count as a roll.
    if (create_.size() < 3) {
        character_ = "(short message)";
    } else {
        const std::string sex = create_[0] == 'F' ? "female" : create_[0] == 'M' ? "male" : "unknown";
        const std::string name = create_.size() > 3 ? create_.substr(3) : std::string();
        character_ = sex + ", class " + create_[1] + ", " + name;
    }
    report->push_back("roll " + std::to_string(rolls_) + ": " + character_);
}

void CreatorResponder::take(const uint8_t* bytes, size_t count, std::vector<uint8_t>* answer,
                            std::vector<std::string>* report) {
    // Bytes after the closing answer are dropped, even within the same call.
    for (size_t i = 0; i < count && !finished_; ++i) {
        const uint8_t byte = bytes[i];
        if (inCreate_) {
            if (byte == 0) {
                createMessageEnded(report);
            } else if (create_.size() < kMaxCreateText) {
                create_.push_back(char(byte));
            }
            continue;
        }
        switch (byte) {
            case 'S': {
                const std::vector<uint8_t> record = creatorRecordBytes(nextRecord());
                answer->insert(answer->end(), record.begin(), record.end());
                break;
            }
            case 'A':
                report->push_back(rolls_ == 0 ? std::string("kept: no character, none was rolled")
                                              : "kept: " + character_ + " (roll " + std::to_string(rolls_) + ")");
                answer->push_back('Q');
                finished_ = true;
                break;
            case 'Q':
                report->push_back("quit: no character kept");
                answer->push_back('Q');
                finished_ = true;
                break;
            case 'C':
                inCreate_ = true;
                create_.clear();
                break;
            default:  // 'R', the keep-alive and anything unknown need no answer
                break;
        }
    }
}

}  // namespace test_server
