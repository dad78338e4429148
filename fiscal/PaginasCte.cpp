/*
 * Builds three tabs of the CT-e editor and moves data between their widgets and the window's
 * single CT-e row. A constructor creates the widgets and registers them in vinculos_ (boxes bound
 * to a column) or listas_ (combo boxes kept by position). Mostra and Le of the base class then
 * walk those two lists, so a widget left out of both is neither shown from the row nor read into
 * it. Customer lookups and extra freight components work outside that path: their handlers check
 * the window's editing mode, and a component is inserted through the connection at once instead of
 * waiting for Le.
 */
#include "fiscal/PaginasCte.h"

#include "fiscal/uFrmEmitirCte.h"
#include "nfe/PaginasNFe.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The parties of the "Envolvidos" tab, in their order: caption and column suffix.
struct TDesenhoParte {
    const char* legenda;
    // Joined to "codigo_" and "nome_", it gives both column names and widget names: "remetente"
    // yields codigo_remetente and nome_remetente.
    const char* sufixo;
};
// The index is also the grid row and the position in `partes`. A seventh entry does not compile
// until kPartes is raised; a missing one would leave null strings for the constructor to read.
constexpr TDesenhoParte kDesenhoPartes[TPaginaEnvolvidosCte::kPartes] = {
    {"Remetente", "remetente"}, {"Destinatário", "destinatario"},
    {"Expedidor", "expedidor"}, {"Recebedor", "recebedor"},
    {"Outros", "outros"},       {"Seguradora", "seguradora"}};

} // namespace

// Hands out the window's own row, not a copy, so what Le defines here is seen by the window and
// the other tabs.
cte::TRegistroCte& TPaginaCte::RegistroCte() const {
    return janela_.Cte;
}

// The stored number is the item's position counted from 0: a column holding "3" selects the fourth
// item.
void TPaginaCte::Mostra() {
    MostraVinculos(vinculos_, RegistroCte());
    for (const TListaCte& l : listas_) {
        const QString t = RegistroCte().Texto(l.coluna);
        // Without this test toInt() would turn an empty text into 0 and select the first item as
        // if it had been stored.
        if (!t.isEmpty())
            l.lista->setCurrentIndex(t.toInt());
    }
}

// A list with nothing chosen gives -1, not an empty value.
void TPaginaCte::Le() {
    LeVinculos(vinculos_, RegistroCte());
    for (const TListaCte& l : listas_) {
        const int i = l.lista->currentIndex();
        // `cst_icms` keeps the position as digits.
        RegistroCte().Define(l.coluna, l.coluna == u"cst_icms" ? QVariant(QString::number(i)) : QVariant(i));
    }
}

// Qt passes the disabled state on to the page's children, so the controls need no switching one by
// one.
void TPaginaCte::DefineEdicao(bool edicao) {
    pagina_->setEnabled(edicao);
}

// The handlers hold `janela` by reference and the boxes by pointer. Their connections have the
// code box as context and end with it, so the window must live at least as long as that box.
void LigaParteCte(TFrmEmitirCte& janela, const TParteCte& p) {
    QLineEdit* codigo = p.codigo;
    QLineEdit* nome = p.nome;
    ui::connectGuarded(p.pesquisa, &QPushButton::clicked, codigo, [&janela, codigo, nome] {
        if (!janela.Edicao())
            return;
        TPesquisaDados q(codigo);
        q.setConnection(&janela.Conexao());
        q.JanelaPai = &janela;
        q.TabelaPesquisa.Nome = S("clientes");
        q.TabelaPesquisa.ChavePrimaria = S("codigo");
        q.TabelaPesquisa.ColunaPesquisa = S("Nome");
        q.TabelaPesquisa.SelectColunas = {S("codigo, nome")};
        q.GridPesquisa.NumeroColunas = 2;
        q.TituloPesquisa = S("Pesquisa De Clientes");
        if (!q.Execute())
            return;
        // setText() clears the box's modified flag, so an editingFinished raised when the focus
        // moves to the name does not look the same customer up a second time.
        codigo->setText(q.ResultadoPesquisa().FieldText(S("codigo")));
        nome->setText(q.ResultadoPesquisa().FieldText(S("nome")));
        nome->setFocus();
    });
    ui::connectGuarded(codigo, &QLineEdit::editingFinished, codigo, [&janela, codigo, nome] {
        // The modified flag tells a code typed by the user from one set by the program; for the
        // latter the name stays as it is.
        if (!janela.Edicao() || !codigo->isModified())
            return;
        // Cleared before the alert below can take the focus, so an editingFinished raised
        // meanwhile returns at the test above instead of repeating the query and the alert.
        codigo->setModified(false);
        if (codigo->text().trimmed().isEmpty()) {
            nome->clear();
            return;
        }
        if (const auto n = cte::NomeClienteCte(janela.Conexao(), codigo->text())) {
            nome->setText(*n);
            return;
        }
        Alerta(S("Codigo não encontrada"));
        // Marked again so that the next editingFinished checks the code once more, even if the
        // text was not retyped.
        codigo->setModified(true);
        codigo->setFocus();
    });
    auto* f6 = new QShortcut(Qt::Key_F6, codigo);
    // Each party has its own F6 on the same page. Limiting the shortcut to the focused code box
    // tells them apart; with a wider context the key would be ambiguous.
    f6->setContext(Qt::WidgetShortcut);
    // The handler takes the pointer itself, since `p` is a reference that need not outlive this
    // call.
    QPushButton* pesquisa = p.pesquisa;
    ui::connectGuarded(f6, &QShortcut::activated, codigo, [pesquisa] {
        if (pesquisa->isEnabled())
            pesquisa->click();
    });
}

TPaginaEnvolvidosCte::TPaginaEnvolvidosCte(QWidget* pagina, TFrmEmitirCte& janela)
    : TPaginaCte(pagina, janela) {
    auto* raiz = new QVBoxLayout(pagina);
    auto* painel = new QWidget(pagina);
    auto* g = new QGridLayout(painel);
    for (int k = 0; k < kPartes; ++k) {
        const QByteArray sufixo(kDesenhoPartes[k].sufixo);
        // A reference, so the widgets land in the member array. LigaParteCte copies the pointers
        // out of it and therefore has to come after the three are set.
        TParteCte& p = partes[size_t(k)];
        p.codigo = CampoCodigoCte(painel, QByteArray("codigo_" + sufixo).constData());
        p.pesquisa = BotaoCte(painel, QByteArray("btnPesquisa_" + sufixo).constData(), "...");
        p.pesquisa->setToolTip(S("Pesquisa De Clientes [F6]"));
        p.pesquisa->setMaximumWidth(32);
        p.nome = CampoCte(painel, QByteArray("nome_" + sufixo).constData(), 60);
        p.nome->setMinimumWidth(380);
        auto* l = new QLabel(QString::fromUtf8(kDesenhoPartes[k].legenda), painel);
        l->setBuddy(p.codigo);
        g->addWidget(l, k, 0);
        g->addWidget(p.codigo, k, 1);
        g->addWidget(p.pesquisa, k, 2);
        g->addWidget(p.nome, k, 3);
        vinculos_.append({S("codigo_") + QString::fromLatin1(sufixo), p.codigo, TTipoVinculoCte::Inteiro});
        vinculos_.append({S("nome_") + QString::fromLatin1(sufixo), p.nome, TTipoVinculoCte::Texto});
        LigaParteCte(janela, p);
    }
    // The position is what gets stored, so this order is part of the data: Destinatario is 3 here,
    // though it is 1 in kDesenhoPartes. New entries belong at the end.
    responsavel_seguro =
        ListaCte(painel, "responsavel_seguro",
                 {S("Remetente"), S("Expedidor"), S("Recebedor"), S("Destinatario"), S("Outros")});
    auto* l = new QLabel(S("Responsável Pelo Seguro"), painel);
    l->setBuddy(responsavel_seguro);
    g->addWidget(l, kPartes, 0);
    g->addWidget(responsavel_seguro, kPartes, 1, 1, 3, Qt::AlignLeft);
    g->setColumnStretch(4, 1);
    raiz->addWidget(painel);
    raiz->addStretch();
    listas_ = {{S("responsavel_seguro"), responsavel_seguro}};
}

// Returns a copy of the three pointers. An unknown suffix gives a TParteCte with null pointers,
// which a caller must test for.
TParteCte TPaginaEnvolvidosCte::Parte(const QString& sufixo) const {
    for (int k = 0; k < kPartes; ++k)
        if (sufixo == QLatin1String(kDesenhoPartes[k].sufixo))
            return partes[size_t(k)];
    return {};
}

TPaginaValoresCte::TPaginaValoresCte(QWidget* pagina, TFrmEmitirCte& janela) : TPaginaCte(pagina, janela) {
    auto* raiz = new QVBoxLayout(pagina);
    auto* cima = new QHBoxLayout;
    QGridLayout* gv = nullptr;
    QGridLayout* gc = nullptr;
    auto* frete = GrupoCte(pagina, "Valores que compoem o frete", gv);
    auto* adicionais = GrupoCte(pagina, "Componentes Adicionais", gc);
    // Shown for the clerk's reckoning; no column keeps them.
    const char* const livres[][2] = {{"valor_total_carga", "Valor Total da Carga"},
                                     {"valor_liquido_servico", "Valor Liq. do Serviço"},
                                     {"total_tributo", "Total de Tributo"},
                                     {"valor_seguro", "Valor do Seguro"},
                                     {"totais_pedagio", "Totais de Pedagio"}};
    int k = 0;
    for (const auto& v : livres) {
        auto* e = new TEditorValor(v[0], frete);
        e->Mostra(Decimal(0, 2));
        // Three to a line, on even rows: k = 4 goes to row 2, column 1.
        PoeCte(gv, (k / 3) * 2, k % 3, v[1], e);
        ++k;
    }
    componente = CampoCte(adicionais, "componente", 50);
    valor_componente = new TEditorValor("valor_componente", adicionais);
    valor_componente->Mostra(Decimal(0, 2));
    btnIncluirComponente = BotaoCte(adicionais, "btnIncluirComponente", "+");
    // The base constructor has already set janela_, so RegistroCte() can be used here. Editing is
    // passed as a callback, which answers with the window's mode when asked and not with the mode
    // at construction.
    GridComponentes = new TListaDetalheCte(
        "GridComponentes", cte::TDetalheCte::Componentes,
        {{S("componente"), S("componente")}, {S("valor"), S("valor")}}, RegistroCte(),
        [&janela] { return janela.Edicao(); }, adicionais);
    GridComponentes->setColumnWidth(0, 200);
    PoeCte(gc, 0, 0, "Componentes Adicionais", componente);
    PoeCte(gc, 0, 1, "Valor do Componente", valor_componente);
    gc->addWidget(btnIncluirComponente, 1, 2);
    gc->addWidget(GridComponentes, 2, 0, 1, 3);
    cima->addWidget(frete);
    cima->addWidget(adicionais, 1);
    raiz->addLayout(cima, 1);

    QGridLayout* gi = nullptr;
    auto* impostos = GrupoCte(pagina, "Impostos", gi);
    // Kept by position and not by the code in the caption: 060 is stored as "8". Reordering or
    // inserting entries would change the meaning of stored rows.
    cst_icms =
        ListaCte(impostos, "cst_icms",
                 {S("000 - TRIBUTADO INTEGRALMENTE"),
                  S("010 - TRIBUTADO E COM COBRANÇA DE ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA"),
                  S("020 - COM REDUÇÃO DE BASE DE CÁLCULO"),
                  S("030 - ISENTA OU NÃO TRIBUTADA E COM COBRANÇA DO ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA"),
                  S("040 - ISENTA"), S("041 - NÃO TRIBUTADA"), S("050 - SUSPENSÃO"), S("051 - DIFERIMENTO"),
                  S("060 - ICMS COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA"),
                  S("070 - COM REDUÇÃO DE BASE DE CÁLCULO E COM COBRANÇA DE ICMS POR SUBSTITUIÇÃO "
                    "TRIBUTÁRIA"),
                  S("080 - TRIBUTAÇÃO ATRIBUÍDA AO TOMADOR OU 3. POR ST"),
                  S("081 - TRIBUTAÇÃO DEVIDO A OUTRA UF"), S("090 - OUTROS")});
    // The width follows the fixed 40 characters set next; the longest captions would otherwise
    // decide it and stretch the page.
    cst_icms->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cst_icms->setMinimumContentsLength(40);
    // Creates an editor and binds it to the column of the same name in one step. Valor() relies on
    // this being the one place that fills vinculos_ on this page.
    const auto valor = [&](QWidget* pai, const char* coluna) {
        auto* e = new TEditorValor(coluna, pai);
        vinculos_.append({QString::fromLatin1(coluna), e, TTipoVinculoCte::Valor});
        return e;
    };
    PoeCte(gi, 0, 0, "Situação Tributária", cst_icms, 2);
    PoeCte(gi, 0, 2, "Total Serviço", valor(impostos, "total_servico"));
    PoeCte(gi, 0, 3, "Valor a Receber", valor(impostos, "valor_receber"));
    QGridLayout* g1 = nullptr;
    QGridLayout* g2 = nullptr;
    auto* icms = GrupoCte(impostos, "ICMS", g1);
    auto* st = GrupoCte(impostos, "ICMS ST", g2);
    PoeCte(g1, 0, 0, "Base de Cálculo", valor(icms, "bc_icms"));
    PoeCte(g1, 0, 1, "Valor Base de Cálculo", valor(icms, "valor_bc_icms"));
    PoeCte(g1, 0, 2, "Aliquota ICMS", valor(icms, "aliquota_icms"));
    PoeCte(g1, 0, 3, "Valor ICMS", valor(icms, "valor_icms"));
    reducao_bc_icms = valor(icms, "reducao_bc_icms");
    TLimitesValor percentual;
    // 99999 at scale 2 is 999.99, the largest number with five digits, two of them decimals.
    percentual.maximo = Decimal(99999, 2); // numeric(5,2)
    reducao_bc_icms->DefineLimites(percentual);
    PoeCte(g1, 2, 0, "Redução da Base de Cálculo (%)", reducao_bc_icms);
    PoeCte(g1, 2, 1, "Valor do Crédito", valor(icms, "valor_credito_icms"));
    PoeCte(g2, 0, 0, "Base de Cálculo", valor(st, "bc_icms_st"));
    PoeCte(g2, 0, 1, "Valor Base de Cálculo", valor(st, "valor_bc_icms_st"));
    PoeCte(g2, 0, 2, "Aliquota ICMS", valor(st, "aliquota_icms_st"));
    PoeCte(g2, 0, 3, "Valor ICMS", valor(st, "valor_icms_st"));
    gi->addWidget(icms, 2, 0, 1, 4);
    gi->addWidget(st, 3, 0, 1, 4);
    raiz->addWidget(impostos);
    listas_ = {{S("cst_icms"), cst_icms}};

    ui::connectGuarded(btnIncluirComponente, &QPushButton::clicked, pagina,
                       [this] { IncluirComponenteClick(); });
}

void TPaginaValoresCte::AtualizaDetalhes() {
    GridComponentes->Atualiza();
}

// The cast holds because this page binds nothing but TEditorValor; binding another kind of control
// here would break it. A name that is shown but not bound, such as valor_seguro, gives nullptr.
TEditorValor* TPaginaValoresCte::Valor(const QString& coluna) const {
    for (const TVinculoCte& v : vinculos_)
        if (v.coluna == coluna)
            return static_cast<TEditorValor*>(v.controle);
    return nullptr;
}

// Needs editing mode, a CT-e that already has its number, under which the component is filed, and
// a value that Conclui() accepts. Failing one of these, it inserts nothing.
void TPaginaValoresCte::IncluirComponenteClick() {
    const auto n = RegistroCte().Numero();
    if (!janela_.Edicao() || !n || !valor_componente->Conclui())
        return;
    cte::IncluiComponenteCte(janela_.Conexao(), *n, componente->text(), valor_componente->Valor());
    // The boxes are emptied after the insertion has returned, so an exception there leaves what
    // was typed in place.
    componente->clear();
    valor_componente->Mostra(Decimal(0, 2));
    GridComponentes->Atualiza();
    componente->setFocus();
}

TPaginaInformacoesCte::TPaginaInformacoesCte(QWidget* pagina, TFrmEmitirCte& janela)
    : TPaginaCte(pagina, janela) {
    auto* raiz = new QVBoxLayout(pagina);
    // One column name serves for the widget and its binding, so the two cannot drift apart. The
    // equal stretch shares the page's height among the memos.
    const auto memo = [&](const char* coluna, const char* legenda) {
        auto* m = new TMemoNFe(QString::fromLatin1(coluna), 400, false, pagina);
        auto* l = new QLabel(QString::fromUtf8(legenda), pagina);
        l->setBuddy(m);
        raiz->addWidget(l);
        raiz->addWidget(m, 1);
        vinculos_.append({QString::fromLatin1(coluna), m, TTipoVinculoCte::Memo});
        return m;
    };
    obs = memo("obs", "Observações Gerais");
    obscont = memo("obscont", "Observações De Interesse do Contribuinte");
    obsfisco = memo("obsfisco", "Observações de interesse do Fisco");
}
