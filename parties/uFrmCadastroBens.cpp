/*
 * Edits the asset register, where a row is either an asset or a component that names its principal
 * asset. The type chosen in ident_merc decides whether the principal's code, its search button and
 * its name are enabled, and this is worked out again for a new row, a shown row and a change of
 * type. The principal comes from the search window or from a typed code that is looked up when the
 * user leaves the box. Saving checks the length of that code.
 */
#include "parties/uFrmCadastroBens.h"

#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

using namespace tulvar;

TFrmCadastroBens* FrmCadastroBens = nullptr;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}

DeclaracaoCadastro declaracaoBens() {
    using T = CampoCadastro::Tipo;
    DeclaracaoCadastro d;
    d.caption = S("Cadastro De Bens ");
    d.tabela = S("bens");
    d.campos = {
        {S("codigo"), S("Código")},
        {S("nome"), S("Nome"), T::Texto, true, 45},
        {S("COD_CTA"), S("Código Conta Análitico")},
        {S("CODIGO_PRNC"), S("Código Conta Cad. Principal")},
        {S("NOME_PRNC"), S("Nome Bem Principal"), T::Texto, true, 60},
    };
    // The box is called CODIGO_PRNC but its value is kept under cod_prnc, the key ChecaGravacao
    // reads. Index 3 is its place in the list above, counted from zero, so a field inserted before
    // it shifts the index.
    d.campos[3].campo = S("cod_prnc");
    return d;
}
} // namespace

std::optional<QString> NomeBemPrincipal(db::Connection& conexao, const QString& codigo) {
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    // Text that is not a whole number, or is too large for an int, gives no name and runs no
    // query. Spaces around it are ignored, and 0012 finds asset 12.
    if (!ok)
        return std::nullopt;
    const db::Result r = conexao.exec(S("select nome from bens where codigo = :nCod"), {{S("nCod"), n}});
    if (r.isEmpty())
        return std::nullopt;
    return r.text(0, 0);
}

QString ConfereCodigoPrincipal(const QString& codigo) {
    // Spaces at the ends don't count: 1234 passes, 12345 is refused, and an empty code passes.
    if (codigo.trimmed().size() > 4)
        return S("O Código Do Bem Principal Deve Ter No Máximo 4 Dígitos !");
    return QString();
}

TFrmCadastroBens::TFrmCadastroBens(QWidget* parent, db::Connection* conexao)
    : TFrmCadastroExtras(declaracaoBens(), parent, conexao) {
    setObjectName(S("FrmCadastroBens"));
    QGridLayout* origem = PainelCampos();
    auto* g = new QGridLayout;
    MoveCampo(origem, PaginaCadastro, S("codigo"), g, 0, 0);
    MoveCampo(origem, PaginaCadastro, S("nome"), g, 2, 0);
    ident_merc = extras.opcoes(S("ident_merc"), S("Tipo"), {{S("Bem"), S("1")}, {S("Componente"), S("2")}});
    ident_merc->setParent(PaginaCadastro);
    g->addWidget(ident_merc, 2, 1, 2, 1);
    MoveCampo(origem, PaginaCadastro, S("COD_CTA"), g, 4, 0);
    NR_PARC = extras.numero(S("nr_parcelas"), 0, 9999);
    NR_PARC->setParent(PaginaCadastro);
    RotuloAcima(g, S("Nº de Parcelas a serem apropriadas"), NR_PARC, 4, 1);
    MoveCampo(origem, PaginaCadastro, S("CODIGO_PRNC"), g, 6, 0);
    MoveCampo(origem, PaginaCadastro, S("NOME_PRNC"), g, 6, 1);
    origem->addLayout(g, 0, 0, 1, 3);

    QLineEdit* codigo = editor(S("CODIGO_PRNC"));
    CODIGO_PRNCBotao = BotaoDaCaixa(g, codigo, S("CODIGO_PRNCBotao"));
    // Disabled at design: a new row is an asset.
    codigo->setEnabled(false);
    CODIGO_PRNCBotao->setEnabled(false);
    editor(S("NOME_PRNC"))->setEnabled(false);
    ui::connectGuarded(ident_merc, &GrupoOpcoes::valorMudou, this,
                       [this] { ident_mercPropertiesEditValueChanged(); });
    ui::connectGuarded(CODIGO_PRNCBotao, &QToolButton::clicked, this,
                       &TFrmCadastroBens::CODIGO_PRNCPropertiesButtonClick);
    // editingFinished comes on Enter or when the box loses the focus, so a half-typed code is not
    // looked up.
    ui::connectGuarded(codigo, &QLineEdit::editingFinished, this,
                       &TFrmCadastroBens::CODIGO_PRNCPropertiesEditValueChanged);
}

void TFrmCadastroBens::incluirClick() {
    TFrmCadastroExtras::incluirClick();
    ident_merc->defineValor(S("1"));
    // Called directly, so the boxes are right even if defineValor signals no change because the
    // type was already 1.
    ident_mercPropertiesEditValueChanged();
    editor(S("nome"))->setFocus();
}

// Any value other than 1 counts as a component, an empty one included.
void TFrmCadastroBens::ident_mercPropertiesEditValueChanged() {
    // A component names its principal asset; what the boxes hold stays either way.
    const bool componente = ident_merc->valor() != u"1";
    editor(S("CODIGO_PRNC"))->setEnabled(componente);
    CODIGO_PRNCBotao->setEnabled(componente);
    editor(S("NOME_PRNC"))->setEnabled(componente);
}

void TFrmCadastroBens::CODIGO_PRNCPropertiesButtonClick() {
    if (!editando())
        return;
    TPesquisaDados p(this);
    if (!PesquisaCadastro(p, this, conexao(), S("Pesquisa De Bens "), S("bens"), S("codigo"), S("nome"),
                          S("codigo, nome")))
        return;
    // Code and name come from the same chosen row, so the code box stays silent while it is set.
    // The blocker lasts to the end of the method and doesn't cover the name box.
    const QSignalBlocker b(editor(S("CODIGO_PRNC")));
    editor(S("CODIGO_PRNC"))->setText(p.ResultadoPesquisa().FieldText(S("codigo")));
    editor(S("NOME_PRNC"))->setText(p.ResultadoPesquisa().FieldText(S("nome")));
}

void TFrmCadastroBens::CODIGO_PRNCPropertiesEditValueChanged() {
    QLineEdit* codigo = editor(S("CODIGO_PRNC"));
    QLineEdit* nome = editor(S("NOME_PRNC"));
    if (!editando() || codigo->isReadOnly())
        return;
    // A code of spaces counts as none: both boxes are emptied without a warning, which is how a
    // principal is removed.
    if (codigo->text().trimmed().isEmpty()) {
        codigo->clear();
        nome->clear();
        return;
    }
    if (const auto achado = NomeBemPrincipal(conexao(), codigo->text())) {
        nome->setText(*achado);
        return;
    }
    // Both boxes are emptied before the warning opens. If editingFinished fires again meanwhile,
    // it meets an empty code and no second warning appears.
    codigo->clear();
    nome->clear();
    Alerta(S("Código Não Encontrado !"));
    codigo->setFocus();
}

QString TFrmCadastroBens::ChecaGravacao(Valores& valores) {
    TFrmCadastroExtras::ChecaGravacao(valores);
    // For a plain asset these two boxes are disabled but keep their contents, so they are passed
    // on by name before cod_prnc is read below.
    gravaDesabilitados(valores, {S("CODIGO_PRNC"), S("NOME_PRNC")});
    const QString aviso = ConfereCodigoPrincipal(valores.value(S("cod_prnc")).toString());
    if (!aviso.isEmpty())
        editor(S("CODIGO_PRNC"))->setFocus();
    return aviso;
}

void TFrmCadastroBens::MostraRegistro(const Valores& valores) {
    TFrmCadastroExtras::MostraRegistro(valores);
    // Has to follow the base call, which brings the type of the shown row into ident_merc.
    ident_mercPropertiesEditValueChanged();
}
