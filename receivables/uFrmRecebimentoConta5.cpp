/*
 * Sets up the cheque entry window of a station by giving the shared TJanelaCadastroCheque its
 * table name and field list, and overrides two of its steps. OfereceCliente fills an empty holder
 * or giver from the customer, and ConfereMais adds a check of the holder's document. The
 * constructor also publishes the window in a global pointer, which the destructor takes back.
 */
#include "receivables/uFrmRecebimentoConta5.h"

#include "platform/ui/Guard.h"
#include "receivables/PagamentoRecebimento.h"

#include <QLineEdit>
#include <QPalette>

using namespace tulvar;
using namespace tulvar::pos;

// Points to the window constructed last and is null before the first one; it does not own it.
TFrmRecebimentoConta5* FrmRecebimentoConta5 = nullptr;

namespace {
using T = TipoCampoCheque;
// In the window's tab order; the labels keep their leading blank. The giver is the settlement's
// customer and is shown only.
const QList<TCampoCheque> kControles = {
    {"COMP", " Comp", T::Inteiro, 9, nullptr},
    {"NUMERO_BANCO", " Nº Banco", T::Inteiro, 9, nullptr},
    {"AGENCIA", " Agência", T::Inteiro, 9, nullptr},
    {"NOME_BANCO", " Nome do Banco", T::Texto, 20, nullptr},
    {"C1", " C1", T::Inteiro, 9, nullptr},
    {"NUMERO_CONTA", " Nº Conta", T::Inteiro, 9, nullptr},
    {"C2", " C2", T::Inteiro, 9, nullptr},
    {"SERIE", " Série", T::Texto, 5, nullptr},
    {"NUMERO_CHEQUE", " Nº Cheque", T::Inteiro, 9, nullptr},
    {"C3", " C3", T::Inteiro, 9, nullptr},
    {"VALOR", " R$", T::Valor, 0, nullptr},
    {"TITULAR", " Titular", T::Texto, 60, nullptr},
    {"CPF_CNPJ_TITULAR", " CPF/CNPJ", T::Texto, 25, nullptr},
    {"TELEFONE_TITULAR", " Telefone", T::Texto, 15, "(99)9999-9999"},
    {"CELULAR_TITULAR", " Celular", T::Texto, 15, "(99)99999-9999"},
    {"NOME_CLIENTE", " Nome Cliente", T::Texto, 60, nullptr, true},
    {"CPF_CNPJ_CLIENTE", " CPF/CNPJ", T::Texto, 25, nullptr, true},
    {"TELEFONE_CLIENTE", " Telefone", T::Texto, 15, "(99)9999-9999", true},
    {"CELULAR_CLIENTE", " Celular", T::Texto, 15, "(99)99999-9999", true},
    {"OBS", " Observação", T::Texto, 200, nullptr},
    {"VENCIMENTO", " Vencimento", T::Data, 10, "99/99/9999"},
};
} // namespace

TFrmRecebimentoConta5::TFrmRecebimentoConta5(db::Connection& conexao, int estacao, qint64 cheque,
                                             qint64 cliente, QWidget* parent)
    : TJanelaCadastroCheque(conexao, db::stationTable(QStringLiteral("TmpCaimov5"), QString::number(estacao)),
                            cheque, cliente, kControles, parent) {
    setObjectName(QStringLiteral("FrmRecebimentoConta5"));
    setWindowTitle(QStringLiteral("Recebimento Conta / Cadastro Cheque"));
    resize(823, 220);
    FrmRecebimentoConta5 = this;
    // The installment's value in red: it is what the cheque must be written for.
    QLineEdit* valor = Campo(QStringLiteral("VALOR"));
    QPalette p = valor->palette();
    // Only the Disabled colour group changes, so the red shows while the field is disabled and an
    // enabled field keeps its normal text colour.
    p.setColor(QPalette::Disabled, QPalette::Text, Qt::red);
    valor->setPalette(p);
}

TFrmRecebimentoConta5::~TFrmRecebimentoConta5() {
    tulvar::ui::markClosing(this);
    // A window opened later has already replaced the pointer; destroying the earlier one must not
    // clear it.
    if (FrmRecebimentoConta5 == this)
        FrmRecebimentoConta5 = nullptr;
}

// The two halves are judged separately by their name fields: a holder already filled in stays
// while an empty giver is still copied, and the reverse.
void TFrmRecebimentoConta5::OfereceCliente(const TClienteCheque& k) {
    if (TCamposCheque::Texto(Campo(QStringLiteral("TITULAR"))).isEmpty())
        Campos().CopiaTitular(k);
    if (TCamposCheque::Texto(Campo(QStringLiteral("NOME_CLIENTE"))).isEmpty())
        Campos().CopiaEntregou(k);
}

// A message from ConfereDocumentoTitular becomes a refusal that names CPF_CNPJ_TITULAR as the
// field concerned; no message means no refusal from this step.
std::optional<TRecusa> TFrmRecebimentoConta5::ConfereMais(const TRegistroCheque& r) {
    if (const std::optional<QString> m = receivables::ConfereDocumentoTitular(r.cpfCnpjTitular))
        return TRecusa{*m, TCaixa::Alerta, QStringLiteral("CPF_CNPJ_TITULAR")};
    return std::nullopt;
}
