/*
 * Asks for a period, a percentage and a number of days late, and runs the collection commission
 * report with them. Confirmar checks the inputs in that order, runs two queries with the same
 * filter, binds both results to the report and executes it. The period, the field builders and the
 * report run come from the base class.
 */
#include "receivables/UFrmRelatorioComissoesCobranca.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "receivables/ComissoesCobranca.h"
#include "receivables/PosicaoTela.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmRelatorioComissoesCobranca* FrmRelatorioComissoesCobranca = nullptr;

TFrmRelatorioComissoesCobranca::TFrmRelatorioComissoesCobranca(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorio(QStringLiteral("Relatório"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioComissoesCobranca"));
    auto* grade = new QGridLayout(this);
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    porcentagem = new QLineEdit(this);
    porcentagem->setObjectName(QStringLiteral("porcentagem"));
    dia_atraso = campoNumerico(QStringLiteral("dia_atraso"), 9);
    grade->addWidget(new QLabel(QStringLiteral("De"), this), 0, 0);
    grade->addWidget(de, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), 0, 2);
    grade->addWidget(ate, 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("%"), this), 1, 0);
    grade->addWidget(porcentagem, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Dias Atraso"), this), 1, 2);
    grade->addWidget(dia_atraso, 1, 3);
    // Creates the two buttons and sets the pointers passed in, so naming and connecting them has
    // to come after.
    grade->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), 2, 0, 1, 4);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    instalaTeclas();
}

TFrmRelatorioComissoesCobranca::~TFrmRelatorioComissoesCobranca() {
    tulvar::ui::markClosing(this);
    // Another instance being destroyed must not clear the pointer to the one in use.
    if (FrmRelatorioComissoesCobranca == this)
        FrmRelatorioComissoesCobranca = nullptr;
}

void TFrmRelatorioComissoesCobranca::showEvent(QShowEvent* e) {
    TJanelaRelatorio::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimized window is restored; the
    // window then keeps the place the user gave it. The focus goes to the first date either way.
    if (!e->spontaneous())
        tulvar::receivables::CentraNaArea(this);
    de->setFocus();
}

void TFrmRelatorioComissoesCobranca::confirmarClick() {
    const auto p = periodo();
    if (!p)
        return;
    // Both numbers are checked before any query runs.
    const auto percentual = parseScreenDecimal(porcentagem->text().trimmed());
    bool ok = false;
    // Empty text or anything that is not a whole number sets `ok` to false, so a blank field is
    // refused and not read as 0.
    const qint64 dias = dia_atraso->text().trimmed().toLongLong(&ok);
    // Checked in screen order: if both are wrong, there is one message and the focus goes to the
    // percentage.
    for (const auto& [campo, valido] :
         {std::pair{porcentagem, percentual.has_value()}, std::pair{dia_atraso, ok}})
        if (!valido) {
            Alerta(QStringLiteral("Valor Incorreto !"));
            campo->setFocus();
            return;
        }
    const FiltroComissoesCobranca f{*p, *percentual, dias};
    // Kept in members, not locals, so the rows outlast this method.
    tabela = ConsultaComissoesCobranca(conexao(), f);
    tabela2 = ConsultaParcelasComissoes(conexao(), f);
    report::Report r = RelatorioComissoesCobranca();
    r.setParam(QStringLiteral("Pcabecalho"), QStringLiteral("Relatório De Comissão Cobrança"));
    r.setParam(QStringLiteral("Pobs"), QStringLiteral("Período De ") + de->text().trimmed() +
                                           QStringLiteral(" Até ") + ate->text().trimmed());
    // The names bound here have to match the views that the report definition refers to.
    r.bind(QStringLiteral("DataView1"), tabela);
    r.bind(QStringLiteral("DataView2"), tabela2);
    Executa(r);
}
