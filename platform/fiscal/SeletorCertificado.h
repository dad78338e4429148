#pragma once

#include "platform/fiscal/Certificado.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QTableWidget;

namespace tulvar::fiscal {

// The certificate picker: the station's certificates with holder, serial number and validity;
// answers the serial of the chosen row.
class TSeletorCertificado : public QDialog {
    Q_OBJECT
public:
    TSeletorCertificado(const QList<CertificadoA1>& certificados, QWidget* parent = nullptr);
    QTableWidget* grade() const { return grade_; }
    QString serieEscolhida() const;

private:
    QTableWidget* grade_;
    QList<CertificadoA1> certificados_;
};

// Shows the picker over the certificates; the chosen serial, or nothing when the user gave up.
// Throws FalhaCertificado when there is no certificate to choose.
std::optional<QString> SelecionarCertificado(QWidget* parent, const QList<CertificadoA1>& certificados);

} // namespace tulvar::fiscal
