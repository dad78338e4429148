/*
 * Lets the user pick a period, a station, a shift and one of four report kinds, then queries the
 * database and runs the matching report. Confirming goes through the inherited executaRelatorio,
 * which hands the period to a lambda; the lambda adds the two combo choices and dispatches on the
 * checked radio button. Each branch queries first, then builds the report, sets its parameters and
 * ends in Executa.
 */
#include "cash/uFrmRelatorioCaixa.h"

#include "cash/RelatoriosCaixa.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::cash;

TFrmRelatorioCaixa* FrmRelatorioCaixa = nullptr;

TFrmRelatorioCaixa::TFrmRelatorioCaixa(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioCaixa(QStringLiteral("Relatórios de Caixa"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioCaixa"));
    // The parameter conexao is a pointer, null by default, and hides the accessor of the same
    // name, so this-> is needed to reach the window's connection.
    caixa = listaTodos(QStringLiteral("caixa"), EstacoesCaixa(this->conexao()));
    turno = listaTodos(QStringLiteral("turno"), TurnosCaixa(this->conexao()));
    adicionaLinha(QStringLiteral("Caixa"), caixa);
    adicionaLinha(QStringLiteral("Turno"), turno);
    auto* grupo = new QGroupBox(QStringLiteral("Relatório de:"), this);
    grupo->setObjectName(QStringLiteral("ordem"));
    auto* lay = new QVBoxLayout(grupo);
    ordem = new QButtonGroup(this);
    // Ids follow the order of the captions and must match enum Tipo: "Sangrias" gets 0,
    // "Suprimentos" 1, "Recebimentos" 2 and "Fechamentos" 3, the values confirmarClick switches
    // on.
    int id = 0;
    for (const char* item : {"Sangrias", "Suprimentos", "Recebimentos", "Fechamentos"}) {
        auto* b = new QRadioButton(QString::fromUtf8(item), grupo);
        lay->addWidget(b);
        ordem->addButton(b, id++);
    }
    // With one button checked from the start, checkedId() does not return -1 for "none".
    ordem->button(Sangrias)->setChecked(true);
    adicionaLinha(QString(), grupo);
    concluiTela(QStringLiteral("Confirmar"), QStringLiteral("Cancelar"));
}

TFrmRelatorioCaixa::~TFrmRelatorioCaixa() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioCaixa == this)
        FrmRelatorioCaixa = nullptr;
}

void TFrmRelatorioCaixa::showEvent(QShowEvent* e) {
    // Runs at every show, so the period is set again when a hidden window reappears.
    periodoHoje();
    TJanelaRelatorioCaixa::showEvent(e);
}

void TFrmRelatorioCaixa::confirmarClick() {
    executaRelatorio([this](const Periodo& p) {
        const FiltroCaixa f{escolhido(caixa), escolhido(turno)};
        switch (ordem->checkedId()) {
        case Sangrias:
        case Suprimentos:
            movimentos(p, f, ordem->checkedId() == Sangrias);
            break;
        case Recebimentos:
            recebimentos(p, f);
            break;
        case Fechamentos:
            fechamentos(p, f);
            break;
        default:
            break;
        }
    });
}

void TFrmRelatorioCaixa::movimentos(const Periodo& p, const FiltroCaixa& f, bool sangrias) {
    db::Result lista = sangrias ? ConsultaSangrias(conexao(), p, f) : ConsultaSuprimentos(conexao(), p, f);
    // Tested before the report is built, so an empty result ends with the message alone.
    if (lista.isEmpty()) {
        Alerta(kNenhumRegistro);
        return;
    }
    // The flag must select the same kind for query, report and data set name, as the rows are
    // bound by name.
    report::Report r = sangrias ? RelatorioSangrias() : RelatorioSuprimentos();
    parametros(r, ObsPeriodo(p));
    r.bind(sangrias ? QStringLiteral("sangria") : QStringLiteral("suprimento"), std::move(lista));
    Executa(r);
}

void TFrmRelatorioCaixa::recebimentos(const Periodo& p, const FiltroCaixa& f) {
    VendasRecebimentos v = ConsultaVendasRecebimentos(conexao(), p, f);
    if (v.vendas.isEmpty() || v.recebimentos.isEmpty()) {
        Alerta(kNenhumRegistro);
        return;
    }
    report::Report r = RelatorioTotalVendasRecebimento(std::move(v));
    parametrosRelatorioDe(r, p);
    Executa(r);
}

void TFrmRelatorioCaixa::fechamentos(const Periodo& p, const FiltroCaixa& f) {
    // The qualifier is needed because the enumerator Fechamentos of this class hides the type of
    // that name.
    cash::Fechamentos fe = ConsultaFechamentos(conexao(), p, f);
    report::Report r = RelatorioFechamentos();
    parametrosRelatorioDe(r, p);
    r.bind(QStringLiteral("QCaixa"), std::move(fe.estacoes));
    r.bind(QStringLiteral("Tabela"), std::move(fe.caixas));
    Executa(r);
}
