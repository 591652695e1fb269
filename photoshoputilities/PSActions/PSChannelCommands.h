#pragma once

// Commands on the host document's channels, each one host event: create
// an alpha or spot channel with its options, change the target channel's
// options or name, duplicate, delete, move and select channels, show or
// hide them. Options are given optionally (null leaves them out) and go
// into the options descriptor in the order name, colour, opacity, colour
// meaning ('ClrI' of type 'MskI'; 'Spot' makes a spot channel).

#include "PSActionsBase.h"

#include <string>
#include <vector>

// One colour component for the host: its key ('Cyn ', 'Rd  ', 'Lmnc', ...),
// the host unit of the value (0 for a plain number) and the value.
struct TColorComponent {
    uint32_t key;
    uint32_t unit;
    double value;
};

// The most channels one call of PSSetVectorChannelsVisible shows or hides.
constexpr size_t kPSMaxMarkedChannels = 56;

int32_t PSChannelCreate(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                        const char* name, const uint32_t* opacity, DescriptorClassID colorClass,
                        uint32_t componentCount, const TColorComponent* components, const uint32_t* colorIndicates);
int32_t PSChannelSetOptions(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, const char* name, const uint32_t* opacity,
                            DescriptorClassID colorClass, uint32_t componentCount, const TColorComponent* components,
                            const uint32_t* colorIndicates);
int32_t PSSetChannelName(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                         const PSActionReferenceProcs* reference, const char* name);
int32_t PSSetSpotColorChannelName(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                  const PSActionReferenceProcs* reference, const char* name);
int32_t PSChannelDuplicate(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                           const PSActionReferenceProcs* reference);
// The target channel, or the channel of that index.
int32_t PSChannelDelete(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                        const PSActionReferenceProcs* reference);
int32_t PSChannelDelete(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                        const PSActionReferenceProcs* reference, uint32_t channelIndex);
int32_t PSChannelMove(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                      const PSActionReferenceProcs* reference, uint32_t destinationIndex);
int32_t PSSelectChannel(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                        const PSActionReferenceProcs* reference, DescriptorEnumID channel);

// 'Shw ' or 'Hd  ' of the target channel, the channel of an enumeration
// value, of an index or of a name (passed as given).
int32_t PSSetChannelVisible(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, const PSActionListProcs* list, bool visible);
int32_t PSSetChannelVisible(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, const PSActionListProcs* list,
                            DescriptorEnumID channel, bool visible);
int32_t PSSetChannelVisible(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, const PSActionListProcs* list, int32_t index,
                            bool visible);
int32_t PSSetChannelVisible(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, const PSActionListProcs* list, const char* name,
                            bool visible);
// Shows or hides, in one event, the channels whose flag is set (by name,
// in list order). More than kPSMaxMarkedChannels set flags, or lists of
// unequal length, are refused with -50 before anything is played.
int32_t PSSetVectorChannelsVisible(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                                   const PSActionReferenceProcs* reference, const PSActionListProcs* list,
                                   std::vector<std::string> names, std::vector<bool> flags, bool visible);
