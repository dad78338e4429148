#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QObject>

#include <array>
#include <optional>

class QLabel;
class TFrmInclusaoVendas;

namespace tulvar::pos {

// The open amount of the customer's installments that fell due before `hoje`; none is 0.
Decimal DebitoVencido(db::Connection& c, qint64 cliente, const QDate& hoje);
// The face of a debt, 0 (best) to 3 (worst): the first whose "Débito Até" is not exceeded; a
// threshold not set counts as 0. None when the debt is above all four.
std::optional<int> FaceDebito(const Decimal& debito, const std::array<std::optional<Decimal>, 4>& ate);
// A name that stands for no customer in particular: the buyer may be identified by CPF or CNPJ.
bool CompradorAnonimo(const QString& nome);
// The edit masks of the buyer's document: a company's CNPJ, else a person's CPF.
QString MascaraDocumento(bool juridica);

// What the sale screen checks about the customer once chosen: the debt lamp, the anonymous
// buyer's person type and document, the credit limit suggested by its payments, the hand-over to
// the credit bureau, and where the focus goes on leaving the customer code.
class TStatusClienteVenda : public QObject {
    Q_OBJECT
public:
    explicit TStatusClienteVenda(TFrmInclusaoVendas& tela);

    // The four faces the lamp copies, from the best standing to the worst (hidden).
    std::array<QLabel*, 4> cara{};

    void ChecaStatusCliente();
    // The customer code was left with a code accepted (or none): by Enter or Tab the sale goes
    // on to the items or to the anonymous buyer's document; a click elsewhere, or the screen
    // moving the focus, is not overruled.
    void ClienteConfirmado();
    void pessoaPropertiesEditValueChanged();
    void vr_cpf_cnpjExit();
    void limiteClick();
    void BtnConsultaSPCClick();

    // "[F2] - Incluir", except that a product line still waiting for its product is taken
    // instead of a second empty one.
    void Incluir();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool Fechando() const;
    TFrmInclusaoVendas& tela_;
    bool saindo_ = false;
    // How the focus last left the customer code; none while it is there.
    std::optional<Qt::FocusReason> saidaCliente_;
};

} // namespace tulvar::pos
