/*
 * Builds the result panel once, then fills it from a parsed answer. The constructor creates the
 * groups, the table models and the labels, which go into valores_ under their names; MostraPessoa
 * and MostraEmpresa later write to the labels by those names and to the tables through the model
 * members. Both append rows and show groups without removing what an earlier answer left, so Limpa
 * has to run between two answers. A table's group appears when it has something to show, while the
 * summary lines follow the state that the reading gave each section.
 */
#include "receivables/ResultadoConsultaSPC.h"

#include "platform/core/Format.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::receivables;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The item has no owner until appendRow passes it to a model, which then deletes it.
QStandardItem* Celula(const QString& texto, bool direita = false) {
    auto* i = new QStandardItem(texto);
    i->setEditable(false);
    if (direita)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}
// A date that was never set is invalid and gives an empty cell.
QStandardItem* Celula(const QDate& d) {
    return Celula(d.isValid() ? formatDate(d) : QString());
}
QStandardItem* Celula(const Decimal& v) {
    return Celula(formatDecimal(v, 2, Rounding::HalfEven), true);
}

} // namespace

TResultadoConsultaSPC::TResultadoConsultaSPC(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    // The names given here are the keys that poe and resumo look up, so a rename has to be made in
    // both places.
    SintesePF = grupo(QStringLiteral("SintesePF"), QStringLiteral("SINTESE CADASTRAL"));
    valor(SintesePF, "lblNomePF", QStringLiteral("Nome:"));
    valor(SintesePF, "lblDocumentoPF", QStringLiteral("Documento:"));
    valor(SintesePF, "lblNascimentoPF", QStringLiteral("Nascimento:"));
    valor(SintesePF, "lblTituloPF", QStringLiteral("Titulo de Eleitor:"));
    valor(SintesePF, "lblMaePF", U("Nome da Mãe:"));

    SintesePJ = grupo(QStringLiteral("SintesePJ"), QStringLiteral("SINTESE CADASTRAL"));
    valor(SintesePJ, "lblRazaoPJ", U("Razão Social:"));
    valor(SintesePJ, "lblDocumentoPJ", QStringLiteral("Documento:"));
    valor(SintesePJ, "lblInscricaoPJ", QStringLiteral("Inscr. Est:"));
    valor(SintesePJ, "lblFantasiaPJ", QStringLiteral("Nome Fantasia:"));
    valor(SintesePJ, "lblEnderecoPJ", U("Endereço:"));
    valor(SintesePJ, "lblCidadePJ", QStringLiteral("Cidade/Estado:"));
    valor(SintesePJ, "lblBairroPJ", QStringLiteral("Bairro:"));
    valor(SintesePJ, "lblCepPJ", QStringLiteral("Cep:"));
    valor(SintesePJ, "lblFundacaoPJ", U("Data da Fundação:"));
    valor(SintesePJ, "lblCondicaoPJ", U("Condição:"));
    valor(SintesePJ, "lblRamoPJ", QStringLiteral("Ramo de Atividade:"));
    valor(SintesePJ, "lblSegmentoPJ", QStringLiteral("Segmento Mercado:"));

    ResumoPF = grupo(QStringLiteral("ResumoPF"), QStringLiteral("RESUMO"));
    valor(ResumoPF, "ResumoSCPC", QStringLiteral("SCPC"));
    valor(ResumoPF, "ResumoAnteriores", QStringLiteral("CONSULTAS ANTERIORES"));
    valor(ResumoPF, "ResumoCCF", U("DEVOLUÇÕES CHEQUES CCF"));

    ResumoPJ = grupo(QStringLiteral("ResumoPJ"), QStringLiteral("RESUMO"));
    valor(ResumoPJ, "ResumoDesabonosPJ", QStringLiteral("DESABONOS"));
    valor(ResumoPJ, "ResumoAnterioresPJ", QStringLiteral("CONSULTAS ANTERIORES"));
    valor(ResumoPJ, "ResumoSustadosPJ", QStringLiteral("CHEQUES SUSTADOS"));
    valor(ResumoPJ, "ResumoCCFPJ", U("DEVOLUÇÕES CHEQUES CCF"));
    valor(ResumoPJ, "ResumoSCPCEmpresarialPJ", QStringLiteral("SCPC EMPRESARIAL"));
    valor(ResumoPJ, "ResumoMotivo21PJ", QStringLiteral("CHEQUES SUSTADOS PELO MOTIVO 21"));

    GrupoDesabonos = grupo(QStringLiteral("GrupoDesabonos"), QStringLiteral("DESABONOS"));
    valor(GrupoDesabonos, "lblQuantidadeDesabonos", U("OCORRÊNCIAS"));
    valor(GrupoDesabonos, "lblDeDataDesabonos", QStringLiteral("NO PERIODO DE"));
    valor(GrupoDesabonos, "lblAteDataDesabonos", QStringLiteral("a"));
    valor(GrupoDesabonos, "lblValorDesabonos", QStringLiteral("VALOR TOTAL DE "));
    // The column order here is the order in which the Mostra methods list their cells; appendRow
    // matches them by position alone.
    grade(
        GrupoDesabonos, desabonos, "desabonos",
        {QStringLiteral("TIPO"), QStringLiteral("DATA"), QStringLiteral("CREDOR"), QStringLiteral("VALOR")});

    GrupoSCPC = grupo(QStringLiteral("GrupoSCPC"), QStringLiteral("SCPC"));
    grade(GrupoSCPC, tabela, "tabela",
          {QStringLiteral("INFORMANTE"), U("DÉBITO"), U("DISPONÍVEL"), QStringLiteral("CONTRATO"),
           QStringLiteral("VALOR")});

    GrupoAnteriores = grupo(QStringLiteral("GrupoAnteriores"), QStringLiteral("CONSULTAS ANTERIORES"));
    grade(GrupoAnteriores, tabela2, "tabela2",
          {QStringLiteral("TIPO"), QStringLiteral("INFORMANTE"), QStringLiteral("DATA")});
    // The grid's columns in the order the operator reads them.
    auto* anteriores = GrupoAnteriores->findChild<QTableView*>(QStringLiteral("Gridtabela2"));
    // Only the display moves: the operator sees TIPO, DATA, INFORMANTE, while the model keeps DATA
    // as column 2, so appendRow still lists it last.
    anteriores->horizontalHeader()->moveSection(2, 1);
    auto* aviso = new QLabel(U("SR. OPERADOR: AS CONSULTAS ANTERIORES NÃO SÃO DESABONADAS, PORTANTO NÃO\n"
                               "DEVERÃO SER TRANSMITIDAS AO CLIENTE COMO FATOR DE RESTRIÇÃO AO CRÉDITO"),
                             GrupoAnteriores);
    aviso->setObjectName(QStringLiteral("AvisoAnteriores"));
    GrupoAnteriores->layout()->addWidget(aviso);

    GrupoCCF = grupo(QStringLiteral("GrupoCCF"), U("DEVOLUÇÕES INFORMADAS PELO CCF"));
    QTableView* ccf = grade(GrupoCCF, chequesCCF, "chequesCCF",
                            {QStringLiteral("BANCO"), QStringLiteral("AGENCIA"), QStringLiteral("ULTIMO"),
                             QStringLiteral("QUANTIDADE")});
    // Hidden in the view only. The model still has the column, and the person's count is written
    // to it.
    ccf->setColumnHidden(3, true);

    GrupoSustados = grupo(QStringLiteral("GrupoSustados"),
                          U("CHEQUES SUSTADOS PELO MOTIVO 21 (CONTRA ORDEM OU POSIÇÃO AO PAGAMENTO)"));
    grade(GrupoSustados, chequessustados, "chequessustados",
          {QStringLiteral("BANCO"), QStringLiteral("AGENCIA"), QStringLiteral("CONTA"),
           QStringLiteral("INFORMANTE"), QStringLiteral("CHEQUE INICIAL"), QStringLiteral("CHEQUE FINAL"),
           QStringLiteral("MOTIVO"), QStringLiteral("DATA")});
    auto* avisoSustados = new QLabel(
        U("Sr. Operador sempre verificar o Motivo da devolução da(s) ocorrências, pode-se tratar de "
          "informação não\ndesabonadora ao cliente"),
        GrupoSustados);
    avisoSustados->setObjectName(QStringLiteral("AvisoSustados"));
    GrupoSustados->layout()->addWidget(avisoSustados);

    // grupos() sets the order from top to bottom; the stretch after the groups keeps the visible
    // ones at the top when others are hidden.
    for (QGroupBox* g : grupos())
        v->addWidget(g);
    v->addStretch(1);
    // Comes last because it uses the groups, models and labels built above; it also gives the
    // panel its hidden starting state.
    Limpa();
}

// One list serves both layout and clearing: a group left out of it would be neither placed by the
// constructor nor hidden by Limpa.
QList<QGroupBox*> TResultadoConsultaSPC::grupos() const {
    return {SintesePF, SintesePJ,       ResumoPF, ResumoPJ,     GrupoDesabonos,
            GrupoSCPC, GrupoAnteriores, GrupoCCF, GrupoSustados};
}

// A layout built with g as its parent becomes g's layout. valor casts it to QVBoxLayout, so the
// kind matters.
QGroupBox* TResultadoConsultaSPC::grupo(const QString& nome, const QString& titulo) {
    auto* g = new QGroupBox(titulo, this);
    g->setObjectName(nome);
    new QVBoxLayout(g);
    return g;
}

QLabel* TResultadoConsultaSPC::valor(QGroupBox* g, const char* nome, const QString& rotulo) {
    auto* caixa = qobject_cast<QVBoxLayout*>(g->layout());
    // The group's labels share one form: the first call finds an empty box and puts a new form at
    // position 0, and later calls find it there. If a grid came first, item 0 would hold a widget,
    // its layout() would be null, and the form would be inserted above the grid.
    auto* form = caixa->count() > 0 ? qobject_cast<QFormLayout*>(caixa->itemAt(0)->layout()) : nullptr;
    if (!form) {
        form = new QFormLayout;
        caixa->insertLayout(0, form);
    }
    auto* l = new QLabel(g);
    l->setObjectName(QString::fromLatin1(nome));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(rotulo, l);
    // Names must be unique across the panel: a second insert under the same name would replace the
    // entry, and Limpa would no longer reach the first label.
    valores_.insert(l->objectName(), l);
    return l;
}

// Creates a model and its view together and sets the caller's member through the reference. The
// model is parented to this widget, as setModel does not take ownership.
QTableView* TResultadoConsultaSPC::grade(QGroupBox* g, QStandardItemModel*& modelo, const char* nome,
                                         const QStringList& colunas) {
    modelo = new QStandardItemModel(0, int(colunas.size()), this);
    modelo->setObjectName(QString::fromLatin1(nome));
    modelo->setHorizontalHeaderLabels(colunas);
    auto* t = new QTableView(g);
    t->setObjectName(QStringLiteral("Grid") + QString::fromLatin1(nome));
    t->setModel(modelo);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setMinimumHeight(110);
    g->layout()->addWidget(t);
    return t;
}

void TResultadoConsultaSPC::Limpa() {
    for (QGroupBox* g : grupos())
        g->hide();
    // removeRows keeps the columns and their headers, which QStandardItemModel::clear() would take
    // away too.
    for (QStandardItemModel* m : {tabela, tabela2, desabonos, chequesCCF, chequessustados})
        m->removeRows(0, m->rowCount());
    for (QLabel* l : std::as_const(valores_)) {
        l->clear();
        // Undoes the red that resumo may have set.
        l->setPalette(QPalette());
    }
}

// nome must be one that valor registered, since the pointer found is used at once.
void TResultadoConsultaSPC::poe(const char* nome, const QString& texto) {
    valores_.value(QString::fromLatin1(nome))->setText(texto);
}

void TResultadoConsultaSPC::resumo(const char* nome, const LinhaResumoSPC& linha) {
    QLabel* l = valores_.value(QString::fromLatin1(nome));
    l->setText(linha.texto);
    // Starts from a fresh palette, so a line that is not red also drops the red of an earlier one.
    QPalette p;
    if (linha.vermelho)
        p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
}

// Measures the rows already present, so both Mostra methods call it last. findChildren reaches the
// hidden grids too.
void TResultadoConsultaSPC::ajustaColunas() {
    for (QTableView* t : findChildren<QTableView*>())
        t->resizeColumnsToContents();
}

// recusada and mensagem are not read here, and a refused answer has empty sections that would show
// as NADA CONSTA, so the caller has to check for a refusal first. The synthesis and summary groups
// are shown in every case, the three tables only with rows.
void TResultadoConsultaSPC::MostraPessoa(const RespostaSPC& r) {
    const SinteseSPC& s = r.sintese;
    poe("lblNomePF", s.nome);
    poe("lblDocumentoPF", s.documento);
    poe("lblNascimentoPF", s.nascimento);
    poe("lblMaePF", s.mae);
    poe("lblTituloPF", s.titulo);
    SintesePF->show();
    ResumoPF->show();

    // Rows read before a fault are listed as well, so an unreadable section can show its red line
    // together with a partly filled table.
    for (const DebitoSPC& d : r.debitos.linhas)
        tabela->appendRow({Celula(d.Informante), Celula(d.debito), Celula(d.disponivel), Celula(d.contrato),
                           Celula(d.valor)});
    resumo("ResumoSCPC",
           LinhaResumo(r.debitos.estado, r.debitos.linhas.size(),
                       QString::number(r.debitos.linhas.size()) + QStringLiteral(" Pendencias")));
    GrupoSCPC->setVisible(tabela->rowCount() > 0);

    for (const ChequeCCFSPC& c : r.ccf.linhas)
        chequesCCF->appendRow(
            {Celula(c.Banco), Celula(c.agencia), Celula(c.ultimo), Celula(c.quantidade, true)});
    // The figure is the sum of the returns, not the number of rows: two rows with counts 2 and 3
    // show "5 OCORRÊNCIA(S)".
    resumo("ResumoCCF", LinhaResumo(r.ccf.estado, r.ccf.linhas.size(),
                                    QString::number(r.devolucoesCCF) + U(" OCORRÊNCIA(S)")));
    GrupoCCF->setVisible(chequesCCF->rowCount() > 0);

    for (const ConsultaAnteriorSPC& c : r.anteriores.linhas)
        tabela2->appendRow({Celula(c.tipo), Celula(c.Informante), Celula(c.data)});
    resumo("ResumoAnteriores",
           LinhaResumo(r.anteriores.estado, r.anteriores.linhas.size(), U("CONSTAM INFORMAÇÕES")));
    GrupoAnteriores->setVisible(tabela2->rowCount() > 0);
    ajustaColunas();
}

// As with MostraPessoa, a refusal has to be ruled out beforehand. Rows left from an earlier answer
// would count in the rowCount() tests below.
void TResultadoConsultaSPC::MostraEmpresa(const RespostaSPC& r) {
    const SinteseSPC& s = r.sintese;
    poe("lblRazaoPJ", s.nome);
    poe("lblDocumentoPJ", s.documento);
    poe("lblInscricaoPJ", s.inscricao);
    poe("lblFantasiaPJ", s.fantasia);
    poe("lblEnderecoPJ", s.endereco);
    poe("lblCidadePJ", s.cidadeEstado);
    poe("lblBairroPJ", s.bairro);
    poe("lblCepPJ", s.cep);
    poe("lblFundacaoPJ", s.fundacao);
    poe("lblCondicaoPJ", s.condicao);
    poe("lblRamoPJ", s.ramo);
    poe("lblSegmentoPJ", s.segmento);
    SintesePJ->show();
    ResumoPJ->show();

    // These come from the answer's own totals, while the summary line below counts the rows read;
    // the two are not compared.
    poe("lblQuantidadeDesabonos", r.totais.quantidade);
    poe("lblDeDataDesabonos", r.totais.deData);
    poe("lblAteDataDesabonos", r.totais.ateData);
    poe("lblValorDesabonos", r.totais.valor);
    for (const DesabonoSPC& d : r.desabonos.linhas)
        desabonos->appendRow({Celula(d.tipo), Celula(d.data), Celula(d.credor), Celula(d.valor)});
    const auto ocorrencias = [](qsizetype n) -> QString { return QString::number(n) + U(" OCORRÊNCIA(S)"); };
    resumo("ResumoDesabonosPJ", LinhaResumo(r.desabonos.estado, r.desabonos.linhas.size(),
                                            ocorrencias(r.desabonos.linhas.size())));
    // Totals alone are enough: a quantity without rows still opens the group, with an empty table.
    GrupoDesabonos->setVisible(desabonos->rowCount() > 0 || !r.totais.quantidade.isEmpty());

    // The company reading fills no returns count, so the hidden fourth cell is blank and the
    // summary counts rows: two rows show "2 OCORRÊNCIA(S)".
    for (const ChequeCCFSPC& c : r.ccf.linhas)
        chequesCCF->appendRow({Celula(c.Banco), Celula(c.agencia), Celula(c.ultimo), Celula(QString())});
    resumo("ResumoCCFPJ", LinhaResumo(r.ccf.estado, r.ccf.linhas.size(), ocorrencias(r.ccf.linhas.size())));
    GrupoCCF->setVisible(chequesCCF->rowCount() > 0);

    for (const ChequeSustadoSPC& c : r.sustados.linhas)
        chequessustados->appendRow({Celula(c.Banco), Celula(c.agencia), Celula(c.conta), Celula(c.informante),
                                    Celula(c.chequeinicial), Celula(c.chequefinal), Celula(c.motivo),
                                    Celula(c.data)});
    resumo("ResumoMotivo21PJ",
           LinhaResumo(r.sustados.estado, r.sustados.linhas.size(), ocorrencias(r.sustados.linhas.size())));
    GrupoSustados->setVisible(chequessustados->rowCount() > 0);

    // The blank first cell keeps the informant and the date under their own headers, as the
    // company reading fills no type.
    for (const ConsultaAnteriorSPC& c : r.anteriores.linhas)
        tabela2->appendRow({Celula(QString()), Celula(c.Informante), Celula(c.data)});
    resumo("ResumoAnterioresPJ",
           LinhaResumo(r.anteriores.estado, r.anteriores.linhas.size(), U("CONSTAM INFORMAÇÕES")));
    GrupoAnteriores->setVisible(tabela2->rowCount() > 0);
    ajustaColunas();
}
