/*
 * Register that pairs the tax profile of an output with the one used on entry.
 * declaracaoConversao() gives TFrmCadastro a flat list of fields, and the constructor then moves
 * their editors into one group per side. The Lado constants hold the column names of each side, so
 * the declaration, the layout, the profile search and the read-only rule all use the same names.
 */
#include "nfe/uFrmConverteCFOP.h"

#include "nfe/PesquisaPerfilFiscal.h"
#include "parties/ControlesCadastro.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tulvar;

TFrmConverteCFOP* FrmConverteCFOP = nullptr;

namespace {
// The three fields of a side: the profile code, its CFOP and its description.
struct Lado {
    const char* codigo;
    const char* cfop;
    const char* descricao;
};
constexpr Lado kSaida{"CODIGO_CFOP", "CFOP", "Descricao_CFOP"};
constexpr Lado kEntrada{"CODIGO_CFOP_ENTRADA", "CFOP_ENTRADA", "DESCRICAO_CFOP_ENTRADA"};

QString S(const char* s) {
    return QString::fromLatin1(s);
}

// Declares the same three fields for the output side and then for the entry side; these column
// names are also the keys by which editor() finds the fields later.
DeclaracaoCadastro declaracaoConversao() {
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Conversão de CFOP para Entrada de Produtos");
    d.tabela = QStringLiteral("CONVERSAO_CFOP");
    d.chave = QStringLiteral("CHAVE");
    d.foco = S(kSaida.codigo);
    d.skin = DeclaracaoCadastro::Skin::SemAtualizacao;
    for (const Lado& l : {kSaida, kEntrada})
        d.campos << CampoCadastro{S(l.codigo), QStringLiteral("Código")}
                 << CampoCadastro{S(l.cfop), QStringLiteral("CFOP")}
                 << CampoCadastro{S(l.descricao), QStringLiteral("Descrição")};
    return d;
}
} // namespace

TFrmConverteCFOP::TFrmConverteCFOP(QWidget* parent, db::Connection* conexao)
    : TFrmCadastro(declaracaoConversao(), parent, conexao) {
    setObjectName(QStringLiteral("FrmConverteCFOP"));
    QGridLayout* origem = PainelCampos();
    // Builds one side: moves its three editors out of the base panel into a row of their own and
    // adds the search button. The button comes back through the reference parameter, so both calls
    // must run before the connections below use those pointers.
    const auto grupo = [&](const QString& titulo, const Lado& l, QToolButton*& botao) {
        auto* externo = new QGroupBox(titulo, PaginaCadastro);
        auto* v = new QVBoxLayout(externo);
        auto* interno = new QGroupBox(QStringLiteral("CFOP"), externo);
        v->addWidget(interno);
        auto* g = new QGridLayout(interno);
        MoveCampo(origem, PaginaCadastro, S(l.codigo), g, 0, 0);
        MoveCampo(origem, PaginaCadastro, S(l.cfop), g, 0, 1);
        MoveCampo(origem, PaginaCadastro, S(l.descricao), g, 0, 2);
        for (const char* c : {l.codigo, l.cfop}) {
            editor(S(c))->setMinimumWidth(90);
            editor(S(c))->setMaximumWidth(90);
        }
        editor(S(l.descricao))->setMinimumWidth(420);
        botao = BotaoDaCaixa(g, editor(S(l.codigo)), S(l.codigo) + QStringLiteral("Botao"));
        botao->setToolTip(QStringLiteral("Pesquisar Perfil"));
        return externo;
    };
    Saida = grupo(QStringLiteral("Saída"), kSaida, CODIGO_CFOPBotao);
    Saida->setObjectName(QStringLiteral("Saida"));
    Entrada = grupo(QStringLiteral("Entrada"), kEntrada, CODIGO_CFOP_ENTRADABotao);
    Entrada->setObjectName(QStringLiteral("Entrada"));
    origem->addWidget(Saida, 0, 0);
    origem->addWidget(Entrada, 1, 0);
    ui::connectGuarded(CODIGO_CFOPBotao, &QToolButton::clicked, this,
                       [this] { CodigoCfopPropertiesButtonClick(false); });
    ui::connectGuarded(CODIGO_CFOP_ENTRADABotao, &QToolButton::clicked, this,
                       [this] { CodigoCfopPropertiesButtonClick(true); });
    // Applied here because a virtual call made while the base class is being constructed would not
    // reach this override.
    ControlesLiberados(false);
}

// Searches for a tax profile and copies it into one side. Outside an edit, or when the search is
// given up, the fields keep their values.
void TFrmConverteCFOP::CodigoCfopPropertiesButtonClick(bool entrada) {
    if (!editando())
        return;
    TPesquisaDados p(this);
    if (!PesquisaPerfilFiscal(p, this, conexao()))
        return;
    // The result columns have the same names for both sides; only the target differs. With entrada
    // true, the profile's codigo goes to CODIGO_CFOP_ENTRADA, with false to CODIGO_CFOP.
    const Lado& l = entrada ? kEntrada : kSaida;
    const TPesquisaQuery& r = p.ResultadoPesquisa();
    editor(S(l.codigo))->setText(r.FieldText(QStringLiteral("codigo")));
    editor(S(l.cfop))->setText(r.FieldText(QStringLiteral("cfop")));
    editor(S(l.descricao))->setText(r.FieldText(QStringLiteral("descricao_cfop")));
    editor(S(l.codigo))->setFocus();
}

void TFrmConverteCFOP::ControlesLiberados(bool livre) {
    // The CFOP and the description come from the chosen profile only.
    for (const Lado& l : {kSaida, kEntrada}) {
        // Read-only whatever livre says, so that the CFOP cannot be typed to differ from the
        // profile; setText() from the search still works on a read-only field.
        if (QLineEdit* e = editor(S(l.cfop)))
            e->setReadOnly(true);
        if (QLineEdit* e = editor(S(l.descricao)))
            e->setReadOnly(true);
        // The code is the one field of a side that follows the edit state.
        if (QLineEdit* e = editor(S(l.codigo)))
            e->setReadOnly(!livre);
    }
}
