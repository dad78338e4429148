// The pages of the salesperson register: "Geral", "Controle de Ponto" and "PDV".

#include "parties/GradeHorasVendedor.h"
#include "parties/uFrmCadastroVendedores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// The permission flags of a point-of-sale operator, as the page "PDV" lists them.
const struct {
    // Serves both as the database column in CamposVendedor and as the object name by which
    // montaPaginas finds the check box, so the two uses must stay identical.
    const char* coluna;
    const char* rotulo;
} kPermissoes[] = {
    {"abertura", "Abertura de Caixa"},
    {"fechamento", "Fechamento de Caixa"},
    {"sangria", "Sangria"},
    {"suprimento", "Suprimento"},
    {"desconto", "Desconto"},
    {"cancelar_item", "Cancelar Item"},
    {"cancelar_cupom", "Cancelar Venda"},
    {"alterar_quantidade", "Alterar Quantidade"},
    {"abre_gaveta", "Abrir Gaveta"},
    {"vasilhames", "Vasilhames"},
    {"suspender_caixa", "Suspender Caixa"},
    {"limite_cliente", "Limite Cliente"},
};
} // namespace

QList<CampoCadastro> CamposVendedor() {
    using T = CampoCadastro::Tipo;
    QList<CampoCadastro> c = {
        {S("codigo"), S("Código")},
        {S("nome"), S("Nome"), T::Texto, true, 45},
        {S("login"), S("Usuário"), T::Texto, false, 15},
        {S("comissao"), S("% Comissão de Vendas / À Vista "), T::Moeda},
        {S("comissao_prazo"), S("À Prazo"), T::Moeda},
        {S("ucuserid"), S("Vincular Usuário Existente"), T::Lookup},
        {S("cpf"), S("CPF "), T::Texto},
        {S("email"), S("Email"), T::Texto, false, 60},
        {S("nascimento"), S("Data de Nascimento"), T::Texto},
    };
    // Masks go by position: 6 is cpf and 8 is nascimento. The permissions are appended afterwards,
    // from index 9 on, so adding one leaves these positions alone, while inserting a field above
    // would shift them.
    c[6].mascara = S("000.000.000-00; ");
    c[8].mascara = S("00/00/0000; ");
    for (const auto& p : kPermissoes)
        c.append({QLatin1String(p.coluna), S(p.rotulo), T::Marcacao});
    return c;
}

// Called once from the constructor, when the base has already built the declared fields in its own
// grid. It moves them to the pages, creates the remaining controls, and fills the member pointers
// that the other methods use without a null check.
void TFrmCadastroVendedores::montaPaginas() {
    setFixedSize(900, 560);
    QGridLayout* origem = PainelCampos();
    cxPageControl1 = new QTabWidget(PaginaCadastro);
    cxPageControl1->setObjectName(S("cxPageControl1"));

    // "Geral"
    QGridLayout* g = NovaPagina(cxPageControl1, PaginaGeral, S("PaginaGeral"), S("Geral"));
    // Row numbers go up in twos because each entry has its label above its box.
    MoveCampo(origem, PaginaCadastro, S("codigo"), g, 0, 0);
    MoveCampo(origem, PaginaCadastro, S("nome"), g, 2, 0);
    MoveCampo(origem, PaginaCadastro, S("login"), g, 4, 0);
    gerente = extras.simNao(S("gerente"), S("Gerente?"));
    // Row 5 is the box row of the login entry placed at row 4, so the check box sits beside the
    // login.
    g->addWidget(gerente, 5, 1);
    MoveCampo(origem, PaginaCadastro, S("comissao"), g, 6, 0);
    MoveCampo(origem, PaginaCadastro, S("comissao_prazo"), g, 6, 1);
    MoveCampo(origem, PaginaCadastro, S("ucuserid"), g, 8, 0);
    MoveCampo(origem, PaginaCadastro, S("cpf"), g, 10, 0);
    MoveCampo(origem, PaginaCadastro, S("email"), g, 10, 1);
    // Neither declared in CamposVendedor nor made through extras, so the form loads and saves this
    // box itself, in MostraRegistro and ChecaGravacao. The box senha below is handled the same
    // way.
    senhafp = new QLineEdit;
    senhafp->setObjectName(S("senhafp"));
    senhafp->setMaxLength(15);
    senhafp->setEchoMode(QLineEdit::Password);
    RotuloAcima(g, S("Senha Fármacia Popular"), senhafp, 12, 0);
    MoveCampo(origem, PaginaCadastro, S("nascimento"), g, 12, 1);

    // "Controle de Ponto"
    QGridLayout* p = NovaPagina(cxPageControl1, PaginaPonto, S("PaginaPonto"), S("Controle de Ponto"));
    // Controls made through extras carry their column name and are shown and saved with the other
    // extras, so they need no entry in CamposVendedor. The numeric ones get their limits here, 0
    // to 999 for the monthly hours.
    RotuloAcima(p, S("Hora Inicio Expediente"), extras.hora(S("hora_entrada_antes")), 0, 0);
    RotuloAcima(p, S("Carga horaria Diaria"), extras.hora(S("carga_horario_diaria")), 2, 0);
    RotuloAcima(p, S("Carga horaria Mensal"), extras.numero(S("carga_horaria_mensal"), 0, 999), 4, 0);
    RotuloAcima(p, S("Hora Inicio Exp. de Sábado"), extras.hora(S("hora_entrada_sabado")), 6, 0);
    RotuloAcima(p, S("Carga horaria Sábado"), extras.hora(S("carga_horario_sabado")), 8, 0);
    RotuloAcima(p, S("Ativo"), extras.escolha(S("ativo"), {{S("Sim"), S("S")}, {S("Não"), S("N")}}), 10, 0);
    // The grid receives a callback rather than a fixed employee, so each call reads the record
    // current at that moment. It yields nothing when there is no record or while one is being
    // edited.
    GrupoGrade =
        new GradeHorasVendedor(conexao(), [this]() -> std::optional<GradeHorasVendedor::Funcionario> {
            const auto codigo = codigoAtual();
            if (!codigo || editando())
                return std::nullopt;
            return GradeHorasVendedor::Funcionario{*codigo, registroAtual().value(S("nome")).toString()};
        });
    // The six entries on the left fill rows 0 to 11; the grid spans 13 rows, and the stretch on
    // row 12 takes up the spare height, so the entries stay together at the top.
    p->addWidget(GrupoGrade, 0, 1, 13, 1);
    p->setColumnStretch(1, 1);
    p->setRowStretch(12, 1);

    // "PDV"
    QGridLayout* d = NovaPagina(cxPageControl1, PaginaPDV, S("PaginaPDV"), S("PDV"));
    loginPDV = new QLineEdit;
    loginPDV->setObjectName(S("loginPDV"));
    // Just a display: the constructor connects the login box to it, and a disabled box takes no
    // typing.
    loginPDV->setEnabled(false);
    RotuloAcima(d, S("Usuário"), loginPDV, 0, 0);
    senha = new QLineEdit;
    senha->setObjectName(S("senha"));
    senha->setMaxLength(15);
    senha->setEchoMode(QLineEdit::Password);
    // senhaKeyPress: only the digits reach the box.
    senha->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]*")), senha));
    RotuloAcima(d, S("Senha PDV"), senha, 2, 0);
    auto* permissoes = new QGroupBox(S("Permissões"));
    permissoes->setObjectName(S("GrupoPermissoes"));
    auto* lp = new QGridLayout(permissoes);
    int i = 0;
    for (const auto& k : kPermissoes) {
        // The result is used unchecked, so each name in kPermissoes must have its check box;
        // CamposVendedor ensures that by declaring a field for each.
        QWidget* w = PaginaCadastro->findChild<QWidget*>(QLatin1String(k.coluna));
        origem->removeWidget(w);
        // Taking a label out of the layout does not hide it, and it would stay visible at its old
        // place, hence the hide().
        if (QLabel* r = PaginaCadastro->findChild<QLabel*>(S("lbl") + QLatin1String(k.coluna))) {
            origem->removeWidget(r);
            r->hide();
        }
        // Three to a row: cancelar_item, with i = 5, goes to row 1, column 2. The twelve flags
        // fill four rows.
        lp->addWidget(w, i / 3, i % 3);
        ++i;
    }
    d->addWidget(permissoes, 0, 1, 4, 1);
    RotuloAcima(d, S("Prazo Máximo permitido para Cheque"), extras.numero(S("prazo_maximo_cheque"), 0, 9999),
                4, 0);
    d->setColumnStretch(1, 1);

    // Added last, when the declared fields have left the base grid. The note goes in row 1, and
    // the stretch on row 0 gives the spare height to the tabs.
    origem->addWidget(cxPageControl1, 0, 0, 1, 3);
    lblNota = new QLabel(S("Um login criado neste cadastro recebe a senha de novos logins desta instalação, "
                           "que deve ser trocada no seu primeiro acesso."));
    lblNota->setObjectName(S("lblNota"));
    lblNota->setWordWrap(true);
    origem->addWidget(lblNota, 1, 0, 1, 3);
    origem->setRowStretch(0, 1);
}
