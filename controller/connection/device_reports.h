// The device's reports: each value the device reports, as the link posts
// it, stored in the working profile or a stored scene and shown by the part
// that owns its control.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "controller/core/controller_context.h"
#include "device/device_records.h"
#include "platform/message_post.h"

namespace controller {

class ResponseChart;
class MainVolume;
class AmpSwitches;
class EqEditing;
class OutputDelays;
class OutputStrips;
class Sources;
class Bridges;
class ServicePanels;
class Connection;

// Takes the values the device link posts back and hands each one to the part that shows its
// control. It owns none of those parts and holds only references to them.
class DeviceReports {
public:
    // Every part is held by reference, so each one passed here must outlive this object.
    DeviceReports(ControllerContext& ctx, ResponseChart& responseChart, MainVolume& mainVolume,
                  AmpSwitches& ampSwitches, EqEditing& eqEditing, OutputDelays& outputDelays,
                  OutputStrips& outputStrips, Sources& sources, Bridges& bridges,
                  ServicePanels& servicePanels, Connection& connection);
    DeviceReports(const DeviceReports&) = delete;
    DeviceReports& operator=(const DeviceReports&) = delete;

    using Record = std::unique_ptr<platform::PostedRecord>;
    // A DSP report arrives as its sub-command, a scalar value and the record the link posted. The
    // private handlers below take either the record's typed contents or the plain value.
    void ReadDspValueCallback(uint8_t subCommand, intptr_t value, const Record& record);
    void ReadMcuValueCallback(uint8_t subCommand, intptr_t value,
                              const std::unique_ptr<platform::PostedRecord>& record);
    void ReadSenceValueCallback(uint8_t subCommand,
                                const std::unique_ptr<platform::PostedRecord>& record);
    // Takes only a sub-command and a value, with no posted record.
    void ReadKtvValueCallback(uint8_t subCommand, intptr_t value);

private:
    ControllerContext& mCtx;
    ResponseChart& mResponseChart;
    MainVolume& mMainVolume;
    AmpSwitches& mAmpSwitches;
    EqEditing& mEqEditing;
    OutputDelays& mOutputDelays;
    OutputStrips& mOutputStrips;
    Sources& mSources;
    Bridges& mBridges;
    ServicePanels& mServicePanels;
    Connection& mConnection;
    // One DSP sub-command's report: the handler gets the sub-command, the
    // value and the record the link posted with it.
    struct DspRoute {
        uint8_t sub;
        // A plain function pointer rather than a member pointer, so the route table can be a
        // constant static array; the object it works on is passed in as reports. Its value is an
        // int, narrower than the intptr_t the public callbacks receive.
        void (*handle)(DeviceReports& reports, uint8_t sub, int value, const Record& record);
    };
    // Static: the routes are the same for every instance and are exposed as a read-only view.
    static std::span<const DspRoute> DspRoutes();
    void OnChannelValueReport(uint8_t sub, const Record& record);
    void OnCompressorRecord(uint8_t sub, const Record& record);
    void OnCrossMixRecord(uint8_t sub, const Record& record);
    void OnDelayRecord(const device::ChannelFloatRecord& record);
    void OnTrimRecord(const device::ChannelFloatRecord& record);
    void OnTypeRecord(uint8_t sub, const device::ChannelValueRecord& record);
    void OnWorkingValueReport(uint8_t sub, int value);
    void OnFilterReport(const device::FilterRecord& record);
    void OnEqBandReport(const device::EqBandRecord& record);
    void OnTrimReport(int channel, float trimDb);
    void OnTypeReport(int channel, int type);
    void OnLinkReport(const device::LinkRecord& record);
    void OnMixMaskReport(const device::MixMaskRecord& record);
    void OnInputMixTrimReport(const device::InputMixTrimRecord& record);
    void OnCrossMixReport(const device::CrossMixRecord& record, bool cs47048);
    void OnInputClipReport(const device::InputDistortRecord& record);
    void OnOutputClipReport(const device::OutputDistortRecord& record);
    void OnBridgeReport(const device::BridgeRecord& record);
};

}  // namespace controller
