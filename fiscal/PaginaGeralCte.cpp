/*
 * Builds the general page of the CT-e window and moves its values between the controls and the
 * CT-e record. The constructor creates the controls and lists the plain ones in vinculos_ and
 * listas_; states and cities depend on each other, so Mostra and Le treat them here after calling
 * the base class. The list of states is read on the first edit, and the cities are read again for
 * each state shown or chosen. Referenced keys and cargo units take another path: their buttons
 * pass them to the database at once under the CT-e's number, and the grids are then refreshed.
 */
#include "fiscal/PaginaGeralCte.h"

#include "fiscal/uFrmEmitirCte.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/PesquisaDados.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

TPaginaGeralCte::TPaginaGeralCte(QWidget* pagina, TFrmEmitirCte& janela) : TPaginaCte(pagina, janela) {
    auto* raiz = new QVBoxLayout(pagina);

    auto* cab = new QWidget(pagina);
    auto* g = new QGridLayout(cab);
    g->setContentsMargins(0, 0, 0, 0);
    // Display only: it can be neither typed in nor reached by Tab or mouse.
    numero = CampoCte(cab, "numero");
    numero->setReadOnly(true);
    numero->setFocusPolicy(Qt::NoFocus);
    numero->setMaximumWidth(90);
    emissao = CampoDataCte(cab, "emissao");
    cfop = CampoCodigoCte(cab, "cfop");
    cfop->setMaxLength(4);
    btnPesquisaCfop = BotaoCte(cab, "btnPesquisaCfop", "...");
    btnPesquisaCfop->setToolTip(S("Pesquisa De CFOP [F6]"));
    btnPesquisaCfop->setMaximumWidth(32);
    natureza_operacao = CampoCte(cab, "natureza_operacao", 60);
    tomador_servico =
        ListaCte(cab, "tomador_servico",
                 {S("Remetente"), S("Expedidor"), S("Recebedor"), S("Destinatario"), S("Outros")});
    tipo_cte = ListaCte(cab, "tipo_cte", {S("Normal"), S("Complemento"), S("Anulacao"), S("Substituto")});
    tipo_servico = ListaCte(cab, "tipo_servico",
                            {S("Normal"), S("Subcontratacao "), S("Redespacho"), S("Intermediario")});
    forma_pagamento = ListaCte(cab, "forma_pagamento", {S("Pago"), S("À Pagar")});
    PoeCte(g, 0, 0, "Número", numero);
    PoeCte(g, 0, 1, "Emissão", emissao);
    PoeCte(g, 0, 2, "CFOP", cfop);
    // The blocks on this grid start at rows 0 and 2; row 1 puts the button beside the CFOP field.
    g->addWidget(btnPesquisaCfop, 1, 3);
    PoeCte(g, 0, 4, "Natureza da Operação", natureza_operacao, 4);
    PoeCte(g, 2, 0, "Tomador do Serviço", tomador_servico, 2);
    PoeCte(g, 2, 2, "Tipo do CTe", tipo_cte, 2);
    PoeCte(g, 2, 4, "Tipo de Serviço", tipo_servico, 2);
    PoeCte(g, 2, 6, "Forma de Pagamento", forma_pagamento, 2);
    raiz->addWidget(cab);

    auto* rotas = new QHBoxLayout;
    QGridLayout* gi = nullptr;
    QGridLayout* gf = nullptr;
    QGridLayout* gr = nullptr;
    auto* inicio = GrupoCte(pagina, "Local de Início da Prestação", gi);
    auto* fim = GrupoCte(pagina, "Local de término da Prestação", gf);
    auto* rodo = GrupoCte(pagina, "Informações Rodoviarias", gr);
    // The four lists start empty. MostraCidade adds the record's own state, AbreEstados the full
    // list, and Cidades the cities.
    estado_ini = ListaCte(inicio, "estado_ini", {});
    codigo_cidade_ini = ListaCte(inicio, "codigo_cidade_ini", {});
    estado_fim = ListaCte(fim, "estado_fim", {});
    codigo_cidade_fim = ListaCte(fim, "codigo_cidade_fim", {});
    // A city can be picked only while editing and with a state selected, so both begin disabled;
    // DefineEdicao and Cidades decide later.
    for (QComboBox* c : {codigo_cidade_ini, codigo_cidade_fim}) {
        c->setMinimumWidth(200);
        c->setEnabled(false);
    }
    PoeCte(gi, 0, 0, "Estado ", estado_ini);
    PoeCte(gi, 0, 1, "Cidade ", codigo_cidade_ini);
    PoeCte(gf, 0, 0, "Estado ", estado_fim);
    PoeCte(gf, 0, 1, "Cidade ", codigo_cidade_fim);
    rntrc = CampoCte(rodo, "rntrc", 14);
    data_previsao = CampoDataCte(rodo, "data_previsao");
    numero_averbacao_seguro = CampoCte(rodo, "numero_averbacao_seguro", 15);
    PoeCte(gr, 0, 0, "RNTRC / ANTT", rntrc);
    PoeCte(gr, 0, 1, "Previsão de Entrega", data_previsao);
    PoeCte(gr, 0, 2, "Averbação do Seguro", numero_averbacao_seguro);
    rotas->addWidget(inicio);
    rotas->addWidget(fim);
    rotas->addWidget(rodo, 1);
    raiz->addLayout(rotas);

    auto* listas = new QHBoxLayout;
    QGridLayout* gn = nullptr;
    QGridLayout* gp = nullptr;
    auto* notas = GrupoCte(pagina, "Notas Fiscais Eletrônicas", gn);
    auto* produto = GrupoCte(pagina, "Produto Predominante", gp);
    chave_nfe = CampoCte(notas, "chave_nfe", 50);
    chave_nfe->setMinimumWidth(360);
    btnIncluirChave = BotaoCte(notas, "btnIncluirChave", "+");
    // The grid gets a function rather than a value, so it can ask for the edit state as it is at
    // that moment. The function holds a reference to the window, which must outlive the grid.
    GridReferenciadas = new TListaDetalheCte(
        "GridReferenciadas", cte::TDetalheCte::Referenciadas, {{S("nfe_referenciada"), S("CHAVE DA NFE")}},
        RegistroCte(), [&janela] { return janela.Edicao(); }, notas);
    GridReferenciadas->setColumnWidth(0, 360);
    declaracao = new QCheckBox(S("Declaração"), notas);
    declaracao->setObjectName(S("declaracao"));
    PoeCte(gn, 0, 0, "Chave da NFe", chave_nfe);
    gn->addWidget(btnIncluirChave, 1, 1);
    gn->addWidget(GridReferenciadas, 2, 0, 1, 2);
    gn->addWidget(declaracao, 3, 0, 1, 2);

    produto_predominante = CampoCte(produto, "produto_predominante", 60);
    outras_caracteristicas = CampoCte(produto, "outras_caracteristicas");
    un_carga = ListaCte(produto, "un_carga", {S("UN"), S("KG"), S("TON"), S("M3"), S("LT"), S("MMBTU")});
    tipo_medida = ListaCte(produto, "tipo_medida",
                           {S("CAIXAS"), S("PESO BRUTO"), S("PESO DECLARADO"), S("PESO CUBADO"),
                            S("PESO AFORADO"), S("PESO AFERIDO"), S("PESO BASE DE CÁLCULO"), S("LITRAGEM")});
    // The quantity, its unit and measure, and the NF-e key above are entry fields for new detail
    // rows. They are therefore in neither vinculos_ nor listas_.
    qtd = new TEditorValor("qtd", produto);
    qtd->Mostra(Decimal(0, 2));
    btnIncluirUnidade = BotaoCte(produto, "btnIncluirUnidade", "+");
    GridUnidades = new TListaDetalheCte(
        "GridUnidades", cte::TDetalheCte::Unidades,
        {{S("un"), S("UN")}, {S("tipo_medida"), S("TIPO MED>")}, {S("qtd"), S("QTD")}}, RegistroCte(),
        [&janela] { return janela.Edicao(); }, produto);
    PoeCte(gp, 0, 0, "Produto Predominante da carga", produto_predominante, 2);
    PoeCte(gp, 0, 2, "Outras Caracteristicas", outras_caracteristicas, 3);
    PoeCte(gp, 2, 0, "UN. Carga:", un_carga);
    PoeCte(gp, 2, 1, "Tipo Med.", tipo_medida, 2);
    PoeCte(gp, 2, 3, "QTD", qtd);
    gp->addWidget(btnIncluirUnidade, 3, 4);
    gp->addWidget(GridUnidades, 4, 0, 1, 5);
    listas->addWidget(notas);
    listas->addWidget(produto, 1);
    raiz->addLayout(listas, 1);

    // Pairs each record column with its control and the kind of value it holds. A new plain field
    // needs its entry here as well as its control; combo boxes go in listas_ below.
    vinculos_ = {{S("numero"), numero, TTipoVinculoCte::Inteiro},
                 {S("emissao"), emissao, TTipoVinculoCte::Data},
                 {S("cfop"), cfop, TTipoVinculoCte::Inteiro},
                 {S("natureza_operacao"), natureza_operacao, TTipoVinculoCte::Texto},
                 {S("rntrc"), rntrc, TTipoVinculoCte::Texto},
                 {S("data_previsao"), data_previsao, TTipoVinculoCte::Data},
                 {S("numero_averbacao_seguro"), numero_averbacao_seguro, TTipoVinculoCte::Texto},
                 {S("declaracao"), declaracao, TTipoVinculoCte::Marca},
                 {S("produto_predominante"), produto_predominante, TTipoVinculoCte::Texto},
                 {S("outras_caracteristicas"), outras_caracteristicas, TTipoVinculoCte::Texto}};
    listas_ = {{S("tomador_servico"), tomador_servico},
               {S("tipo_cte"), tipo_cte},
               {S("tipo_servico"), tipo_servico},
               {S("forma_pagamento"), forma_pagamento}};

    ui::connectGuarded(btnPesquisaCfop, &QPushButton::clicked, pagina, [this] { PesquisaCfopClick(); });
    ui::connectGuarded(cfop, &QLineEdit::editingFinished, pagina, [this] { cfopExit(); });
    ui::connectGuarded(btnIncluirChave, &QPushButton::clicked, pagina, [this] { IncluirChaveClick(); });
    ui::connectGuarded(btnIncluirUnidade, &QPushButton::clicked, pagina, [this] { IncluirUnidadeClick(); });
    // `activated` comes only from a choice made by the user. With currentIndexChanged, filling the
    // boxes in Mostra or AbreEstados would also run EstadoEscolhido and read the cities again.
    ui::connectGuarded(estado_ini, &QComboBox::activated, pagina, [this] { EstadoEscolhido(true); });
    ui::connectGuarded(estado_fim, &QComboBox::activated, pagina, [this] { EstadoEscolhido(false); });
    auto* f6 = new QShortcut(Qt::Key_F6, cfop);
    // F6 works only while the CFOP field itself has the focus, and it goes through the button so
    // that both follow the same enabled state.
    f6->setContext(Qt::WidgetShortcut);
    ui::connectGuarded(f6, &QShortcut::activated, pagina, [this] {
        if (btnPesquisaCfop->isEnabled())
            btnPesquisaCfop->click();
    });
}

// Each state is set together with its city, because the list of cities is read for the state
// currently shown.
void TPaginaGeralCte::Mostra() {
    TPaginaCte::Mostra();
    MostraCidade(estado_ini, codigo_cidade_ini, "estado_ini", "codigo_cidade_ini");
    MostraCidade(estado_fim, codigo_cidade_fim, "estado_fim", "codigo_cidade_fim");
}

// Writes state, city code and city name as one group, so that code and name cannot come from
// different cities. With "SP" selected and no city, the state is stored and both city columns
// become null.
void TPaginaGeralCte::Le() {
    TPaginaCte::Le();
    auto& r = RegistroCte();
    const auto cidade = [&](QComboBox* estado, QComboBox* c, const char* uf, const char* codigo,
                            const char* nome) {
        r.Define(S(uf), estado->currentIndex() >= 0 ? QVariant(estado->currentText().trimmed()) : QVariant());
        // A city counts only with a state selected; an index of -1 on either side clears code and
        // name.
        const bool escolhida = estado->currentIndex() >= 0 && c->currentIndex() >= 0;
        // The list keeps the code as text, and the record receives it as a number.
        r.Define(S(codigo), escolhida ? QVariant(c->currentData().toLongLong()) : QVariant());
        r.Define(S(nome), escolhida ? QVariant(c->currentText()) : QVariant());
    };
    cidade(estado_ini, codigo_cidade_ini, "estado_ini", "codigo_cidade_ini", "nome_cidade_ini");
    cidade(estado_fim, codigo_cidade_fim, "estado_fim", "codigo_cidade_fim", "nome_cidade_fim");
}

void TPaginaGeralCte::DefineEdicao(bool edicao) {
    TPaginaCte::DefineEdicao(edicao);
    // Comes before the two tests below, since rebuilding the lists can change the selected state:
    // one that the full list lacks ends up unselected, and its city is then disabled.
    if (edicao)
        AbreEstados();
    codigo_cidade_ini->setEnabled(edicao && estado_ini->currentIndex() >= 0);
    codigo_cidade_fim->setEnabled(edicao && estado_fim->currentIndex() >= 0);
}

void TPaginaGeralCte::AtualizaDetalhes() {
    GridReferenciadas->Atualiza();
    GridUnidades->Atualiza();
}

// Replaces the few states added by MostraCidade with the full list, once in the life of the page.
// Viewing alone never needs it.
void TPaginaGeralCte::AbreEstados() {
    if (estadosAbertos_)
        return;
    estadosAbertos_ = true;
    const db::Result r = cte::EstadosCte(janela_.Conexao());
    // Saved before clear(), which drops the selection; the choice is restored by text once the
    // lists are filled again.
    const QString ini = estado_ini->currentText();
    const QString fim = estado_fim->currentText();
    for (QComboBox* e : {estado_ini, estado_fim}) {
        e->clear();
        // An abbreviation that comes in more than one row is added once.
        for (int k = 0; k < r.rows(); ++k)
            if (e->findText(r.text(k, S("sigla_estado"))) < 0)
                e->addItem(r.text(k, S("sigla_estado")));
    }
    estado_ini->setCurrentIndex(estado_ini->findText(ini));
    estado_fim->setCurrentIndex(estado_fim->findText(fim));
}

// Reloads the cities of the state shown and keeps the selected one if the new list still has it.
// After a change from one state to another the old code is normally not found, so the index
// becomes -1 and the user has to choose again.
void TPaginaGeralCte::Cidades(QComboBox* estado, QComboBox* cidade) {
    const QString atual = cidade->currentData().toString();
    cidade->clear();
    const db::Result r = cte::CidadesCte(janela_.Conexao(), estado->currentText());
    for (int k = 0; k < r.rows(); ++k)
        cidade->addItem(r.text(k, S("nome_cidade")), r.text(k, S("codigo_cidade")));
    // Needed even when nothing was selected before: an empty combo box selects its first item as
    // soon as one is added. The codes are stored as text, the form in which findData looks them up
    // here.
    cidade->setCurrentIndex(cidade->findData(atual));
    cidade->setEnabled(janela_.Edicao() && estado->currentIndex() >= 0);
}

void TPaginaGeralCte::EstadoEscolhido(bool inicio) {
    if (inicio)
        Cidades(estado_ini, codigo_cidade_ini);
    else
        Cidades(estado_fim, codigo_cidade_fim);
}

// An existing CT-e shows its own states' cities, whichever they are.
void TPaginaGeralCte::MostraCidade(QComboBox* estado, QComboBox* cidade, const char* colunaEstado,
                                   const char* colunaCidade) {
    const QString uf = RegistroCte().Texto(S(colunaEstado));
    const QString codigo = RegistroCte().Texto(S(colunaCidade));
    // Until the first edit the list holds only states added this way, so the record's state is
    // added if it is not there yet.
    if (estado->findText(uf) < 0 && !uf.isEmpty())
        estado->addItem(uf);
    estado->setCurrentIndex(uf.isEmpty() ? -1 : estado->findText(uf));
    // Emptied first, so that the previous record's city is not carried over by Cidades and a
    // record without a state shows no cities.
    cidade->clear();
    if (!uf.isEmpty()) {
        Cidades(estado, cidade);
        // Cidades could only restore the selection it found, and that was just cleared; the
        // record's own code is selected here.
        cidade->setCurrentIndex(cidade->findData(codigo));
    }
}

// Opens the CFOP search and takes code and description from the chosen row. Outside editing, or
// when the search is given up, both fields stay as they are.
void TPaginaGeralCte::PesquisaCfopClick() {
    if (!janela_.Edicao())
        return;
    TPesquisaDados p(pagina_);
    p.setConnection(&janela_.Conexao());
    p.JanelaPai = &janela_;
    p.TabelaPesquisa.Nome = S("cfop");
    p.TabelaPesquisa.ChavePrimaria = S("cfop");
    p.TabelaPesquisa.ColunaPesquisa = S("descricao");
    p.TabelaPesquisa.SelectColunas = {S("cfop, descricao")};
    p.GridPesquisa.DescricaoColunas = {S("CFOP"), S("DESCRIÇÃO")};
    p.GridPesquisa.NumeroColunas = 2;
    p.TituloPesquisa = S("Pesquisa De CFOP ");
    if (!p.Execute())
        return;
    cfop->setText(p.ResultadoPesquisa().FieldText(S("cfop")));
    // Cut to 60, the same length the constructor passes for this field.
    natureza_operacao->setText(p.ResultadoPesquisa().FieldText(S("descricao")).left(60));
    natureza_operacao->setFocus();
}

void TPaginaGeralCte::cfopExit() {
    if (!janela_.Edicao())
        return;
    // A CFOP with a known nature replaces whatever the field holds; for one without, the typed
    // text stays.
    if (const auto n = cte::NaturezaCfopCte(janela_.Conexao(), cfop->text()))
        natureza_operacao->setText(*n);
}

// The key is stored under the CT-e's number, so nothing happens until the record has one.
void TPaginaGeralCte::IncluirChaveClick() {
    const auto n = RegistroCte().Numero();
    if (!janela_.Edicao() || !n)
        return;
    cte::IncluiReferenciadaCte(janela_.Conexao(), *n, chave_nfe->text());
    // Reached only if the insert did not throw; after a failure the typed key is still there to be
    // corrected.
    chave_nfe->clear();
    GridReferenciadas->Atualiza();
    chave_nfe->setFocus();
}

void TPaginaGeralCte::IncluirUnidadeClick() {
    const auto n = RegistroCte().Numero();
    // Conclui() is asked last, only when a row could be added at all, and a refusal stops the
    // insert before Valor() is read.
    if (!janela_.Edicao() || !n || !qtd->Conclui())
        return;
    cte::IncluiUnidadeCte(janela_.Conexao(), *n, un_carga->currentText(), tipo_medida->currentText(),
                          qtd->Valor());
    GridUnidades->Atualiza();
    // Back to the first field of the group, ready for the next unit.
    un_carga->setFocus();
}
