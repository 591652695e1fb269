#include "qelsdk/PIUSuites.h"

#include <algorithm>
#include <vector>

SPBasicSuite* sSPBasic = nullptr;

namespace {
std::vector<PIUSuiteHolderBase*>& holders()
{
    static std::vector<PIUSuiteHolderBase*> all;
    return all;
}
} // namespace

void PIUSuiteHolderBase::enlist(PIUSuiteHolderBase* holder) { holders().push_back(holder); }

PIUSuiteHolderBase::~PIUSuiteHolderBase()
{
    auto& all = holders();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

PIUSuiteHolder<PSActionControlProcs> sPSActionControl(kPSActionControlSuite, kPSActionControlSuiteVersion);
PIUSuiteHolder<PSActionDescriptorProcs> sPSActionDescriptor(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion);
PIUSuiteHolder<PSActionReferenceProcs> sPSActionReference(kPSActionReferenceSuite, kPSActionReferenceSuiteVersion);
PIUSuiteHolder<PSActionListProcs> sPSActionList(kPSActionListSuite, kPSActionListSuiteVersion);
PIUSuiteHolder<ASZStringSuite> sASZString(kASZStringSuite, kASZStringSuiteVersion1);
PIUSuiteHolder<PSHandleSuite2> sPSHandle(kPSHandleSuite, kPSHandleSuiteVersion2);
PIUSuiteHolder<PSBufferSuite1> sPSBuffer(kPSBufferSuite, kPSBufferSuiteVersion1);
PIUSuiteHolder<PSChannelPortsSuite1> sPSChannelPorts(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1);
PIUSuiteHolder<PSColorSpaceSuite1> sPSColorSpace(kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1);
PIUSuiteHolder<PSUIHooksSuite1> sPSUIHooks(kPSUIHooksSuite, kPSUIHooksSuiteVersion1);
PIUSuiteHolder<PSPropertySuite1> sPSProperty(kPSPropertySuite, kPSPropertySuiteVersion);
PIUSuiteHolder<PSResourceSuite3> sPSResource(kPSResourceSuite, kPSResourceSuiteVersion);
PIUSuiteHolder<PSAliasSuite> sPSAlias(kPSAliasSuite, kPSAliasSuiteVersion1);
PIUSuiteHolder<SPPluginsSuite> sSPPlugins(kSPPluginsSuite, kSPPluginsSuiteVersion);

void PIUSuitesRelease()
{
    for (PIUSuiteHolderBase* h : holders())
        h->release();
}
