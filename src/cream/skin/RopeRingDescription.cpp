/*
 * Copies chosen fields one by one into a fresh description, so a field added to the struct keeps
 * its default unless assigned here.
 */
#include "cream/skin/RopeRingDescription.h"

namespace cream {

RopeRingDescription RopeRingDescription::Clone() const {
    RopeRingDescription copy;
    copy.bonePosition = bonePosition;
    copy.inPosition = inPosition;
    copy.middlePosition = middlePosition;
    copy.outPosition = outPosition;
    copy.inForward = inForward;
    copy.middleForward = middleForward;
    copy.outForward = outForward;
    copy.boneIndex = boneIndex;
    copy.inDistanceFromRoot = inDistanceFromRoot;
    copy.inSideVector = inSideVector;
    copy.middleDistanceFromRoot = middleDistanceFromRoot;
    // previous and next are still null here, so the copy belongs to no chain.
    return copy;
}

} // namespace cream
