/*
 * Builds a window of four date fields and turns them into the installment report, as printer text
 * or as a page report. Confirmar leads to ConfirmarClick, which checks the dates, runs a single
 * query and hands its result to whichever output the user picks. The constructor must create the
 * fields and buttons before it names and connects them. The global pointer is cleared by the
 * destructor.
 */
#include "receivables/uFrmRelatorioSituacaoCrediario.h"

#include "platform/ui/Guard.h"
#include "receivables/SituacaoCrediario.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmRelatorioSituacaoCrediario* FrmRelatorioSituacaoCrediario = nullptr;

TFrmRelatorioSituacaoCrediario::TFrmRelatorioSituacaoCrediario(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorio(QStringLiteral("Relatório De Situação Do Crediário"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioSituacaoCrediario"));
    auto* grade = new QGridLayout(this);
    tras = campoData(QStringLiteral("tras"));
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    frente = campoData(QStringLiteral("frente"));
    grade->addWidget(new QLabel(QStringLiteral("Para Trás De"), this), 0, 0);
    grade->addWidget(tras, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Período De"), this), 1, 0);
    grade->addWidget(de, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), 1, 2);
    grade->addWidget(ate, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Para Frente De"), this), 2, 0);
    grade->addWidget(frente, 2, 1);
    // Confirmar and Cancelar are still null before this call, which fills them in; naming and
    // connecting them has to come after it.
    grade->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), 3, 0, 1, 4);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    instalaTeclas();
    move(0, 0);
}

TFrmRelatorioSituacaoCrediario::~TFrmRelatorioSituacaoCrediario() {
    tulvar::ui::markClosing(this);
    // Another instance may own the global by now, so it is cleared only when it still points here.
    if (FrmRelatorioSituacaoCrediario == this)
        FrmRelatorioSituacaoCrediario = nullptr;
}

void TFrmRelatorioSituacaoCrediario::showEvent(QShowEvent* e) {
    TJanelaRelatorio::showEvent(e);
    tras->setFocus();
}

void TFrmRelatorioSituacaoCrediario::ConfirmarClick() {
    // A date that does not convert counts as blank.
    for (QLineEdit* e : {tras, de, ate, frente})
        if (!data(e)) {
            // Stops at the first failing field in the order tras, de, ate, frente, so one message
            // is shown and the focus lands on the field to correct.
            Alerta(QStringLiteral("Período Incorreto !"));
            e->setFocus();
            return;
        }
    // The dereferences rely on the loop above having returned for an empty date.
    const db::Result tabela =
        ConsultaSituacaoCrediario(conexao(), {*data(tras), *data(de), *data(ate), *data(frente)});
    // The headings show the dates as typed, while the query receives the converted values.
    const TextosSituacaoCrediario textos{tras->text(), de->text(), ate->text(), frente->text()};
    if (perguntaMatricial()) {
        ImprimirSituacaoCrediario(Impressora, NomeEmpresa, windowTitle(), textos, tabela);
    } else {
        report::Report r = RelatorioSituacaoCrediario();
        parametros(r, QString());
        r.setParam(QStringLiteral("pTras"), textos.tras);
        r.setParam(QStringLiteral("pDe"), textos.de);
        r.setParam(QStringLiteral("pAte"), textos.ate);
        r.setParam(QStringLiteral("pFrente"), textos.frente);
        r.bind(QStringLiteral("tabela"), std::move(tabela));
        Executa(r);
    }
    tras->setFocus();
}
