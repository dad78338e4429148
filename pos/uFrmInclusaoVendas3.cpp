/*
 * Fits the general cheque registration window to the sale being entered. The constructor passes
 * the base class the field list and the name of the Vendas5 work table, and OfereceCliente
 * overrides its hook to offer the sale's customer as holder or giver.
 */
#include "pos/uFrmInclusaoVendas3.h"

#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QLineEdit>

using namespace tulvar;
using namespace tulvar::pos;

TFrmInclusaoVendas3* FrmInclusaoVendas3 = nullptr;

namespace {
using T = TipoCampoCheque;
// In the work table's order; the labels keep their leading blank.
const QList<TCampoCheque> kControles = {
    {"VENCIMENTO", " Vencimento", T::Data, 10, "99/99/9999"},
    {"VALOR", " R$", T::Valor, 0, nullptr},
    {"COMP", " Comp", T::Inteiro, 9, nullptr},
    {"NUMERO_BANCO", " Nº Banco", T::Inteiro, 9, nullptr},
    {"AGENCIA", " Agência", T::Inteiro, 9, nullptr},
    {"NOME_BANCO", " Nome do Banco", T::Texto, 20, nullptr},
    {"C1", " C1", T::Inteiro, 9, nullptr},
    {"NUMERO_CONTA", " Nº Conta", T::Inteiro, 9, nullptr},
    {"C2", " C2", T::Inteiro, 9, nullptr},
    {"NUMERO_CHEQUE", " Nº Cheque", T::Inteiro, 9, nullptr},
    {"SERIE", " Série", T::Texto, 5, nullptr},
    {"C3", " C3", T::Inteiro, 9, nullptr},
    {"TITULAR", " Titular", T::Texto, 60, nullptr},
    {"NOME_CLIENTE", " Nome Cliente", T::Texto, 60, nullptr},
    {"CPF_CNPJ_TITULAR", " CPF/CNPJ", T::Texto, 25, nullptr},
    {"TELEFONE_TITULAR", " Telefone", T::Texto, 15, "(99)9999-9999"},
    {"CPF_CNPJ_CLIENTE", " CPF/CNPJ", T::Texto, 25, nullptr},
    {"TELEFONE_CLIENTE", " Telefone", T::Texto, 15, "(99)9999-9999"},
    {"CELULAR_CLIENTE", " Celular", T::Texto, 15, "(99)99999-9999"},
    {"CELULAR_TITULAR", " Celular", T::Texto, 15, "(99)99999-9999"},
    {"OBS", " Observação", T::Texto, 200, nullptr},
};
} // namespace

TFrmInclusaoVendas3::TFrmInclusaoVendas3(db::Connection& c, const TTabelasVenda& t, qint64 cheque,
                                         qint64 cliente, QWidget* parent)
    : TJanelaCadastroCheque(c, t.sql(TabelaVenda::Vendas5), cheque, cliente, kControles, parent) {
    setObjectName(QStringLiteral("FrmInclusaoVendas3"));
    setWindowTitle(QStringLiteral("Inclusão Vendas / Cadastro Cheque"));
    resize(823, 193);
    // The newest window takes over the global pointer, even if an earlier one is still alive.
    FrmInclusaoVendas3 = this;
}

TFrmInclusaoVendas3::~TFrmInclusaoVendas3() {
    tulvar::ui::markClosing(this);
    // Cleared only while it still points here, so destroying an older window does not drop the
    // pointer to a newer one.
    if (FrmInclusaoVendas3 == this)
        FrmInclusaoVendas3 = nullptr;
}

void TFrmInclusaoVendas3::OfereceCliente(const TClienteCheque& k) {
    // The emptiness test comes first, so a holder already filled in raises no question and is not
    // overwritten.
    if (TCamposCheque::Texto(Campo(QStringLiteral("TITULAR"))).isEmpty() &&
        Pergunta(QString::fromUtf8(kCopiarTitular)))
        Campos().CopiaTitular(k);
    // Asked independently of the holder: after a No above, an empty giver can still take the
    // customer.
    if (TCamposCheque::Texto(Campo(QStringLiteral("NOME_CLIENTE"))).isEmpty() &&
        Pergunta(QString::fromUtf8(kCopiarEntregou)))
        Campos().CopiaEntregou(k);
}
