#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

// Addresses, rows and choice lists of the X32 input/output routing and patch
// pages: block routing, physical outputs with their sources and tap points,
// output delays, iQ speakers on the Ultranet outputs and user routing.
namespace X32 {

// ---- block routing ------------------------------------------------------
QStringList routingBlocks();   // "1-8" ... "25-32"
QStringList userInBlocks();    // "UIN1-8" ... "UIN25-32"
QString routSwitch();          // "/config/routing/routswitch"
const QStringList& routingIn();   // 24 sources of an 8-channel input block
const QStringList& routingAux();  // 16 sources of the aux-input block
const QStringList& routingOut();  // 36 sources of an 8-channel output block
const QStringList& routingXLR1(); // 36 sources of analog outputs 1-4 and 9-12
const QStringList& routingXLR5(); // 36 sources of analog outputs 5-8 and 13-16

// One row of the routing page.
class RoutingRow {
public:
    RoutingRow(QString group, QString address, QStringList items, QString label)
        : group_(std::move(group)), address_(std::move(address)), items_(std::move(items)),
          label_(std::move(label)) {}
    const QString& group() const { return group_; }
    const QString& address() const { return address_; }
    const QStringList& items() const { return items_; }
    const QString& label() const { return label_; }
    friend bool operator==(const RoutingRow&, const RoutingRow&) = default;

private:
    QString group_;
    QString address_;
    QStringList items_;
    QString label_;
};

// The 30 rows of the routing page, in page order.
const std::vector<RoutingRow>& routingRows();

// Whether writing this address changes which headamp feeds which channel.
bool affectsHeadamps(const QString& address);

constexpr int headampCount = 128;

// ---- physical outputs ---------------------------------------------------
class OutputGroup {
public:
    OutputGroup(QString id, QString title, int count)
        : id_(std::move(id)), title_(std::move(title)), count_(count) {}
    const QString& id() const { return id_; }
    const QString& title() const { return title_; }
    int count() const { return count_; }
    friend bool operator==(const OutputGroup&, const OutputGroup&) = default;

private:
    QString id_;
    QString title_;
    int count_;
};

const std::vector<OutputGroup>& outputGroups();
const QStringList& outputSources();   // 77 choices of any output's source
const QStringList& outputPositions(); // 9 tap points
QString outputDelayOn(int64_t output);
QString outputDelayTime(int64_t output);

// ---- iQ speakers on the Ultranet outputs --------------------------------
namespace IQ {
QStringList leaves(); // "group", "speaker", "eq", "model"
QString address(int64_t output, const QString& leaf);
QStringList groups();
QStringList speakers();
QStringList eqs();
// Voicing models offered for each entry of `speakers`.
const std::vector<QStringList>& models();
} // namespace IQ

// ---- user routing -------------------------------------------------------
constexpr int userInCount = 32;
constexpr int userOutCount = 48;
QString userIn(int64_t n);
QString userOut(int64_t n);
const QStringList& userInSources();  // 169 choices
const QStringList& userOutSources(); // 209 choices

} // namespace X32
