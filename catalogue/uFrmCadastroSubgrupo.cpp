/*
 * Builds the subgroup register by giving the common register window a declaration of table, fields
 * and grid columns, and adds a list of groups and a check on saving. The constructor fetches the
 * group combo by its field name and then fills it from table grupo. On saving, ChecaGravacao
 * refuses a row without group or name, and otherwise puts the chosen group's name into it, so the
 * row carries both the group's code and its name.
 */
#include "catalogue/uFrmCadastroSubgrupo.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

using namespace tulvar;

TFrmCadastroSubGrupo* FrmCadastroSubGrupo = nullptr;

// Blank text counts as missing, like an invalid value. The group is tested first, so a row lacking
// both gets the warning about the group.
QString ChecaSubGrupo(const QVariant& codigoGrupo, const QVariant& nome) {
    if (!codigoGrupo.isValid() || codigoGrupo.toString().trimmed().isEmpty())
        return QStringLiteral("Grupo deve ser informado");
    if (!nome.isValid() || nome.toString().trimmed().isEmpty())
        return QStringLiteral("SubGrupo deve ser informado");
    return QString();
}

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.caption = QStringLiteral("Cadastro De SubGrupo ");
    d.tabela = QStringLiteral("subgrupo");
    CampoCadastro codigo{QStringLiteral("codigo"), QStringLiteral("Código")};
    CampoCadastro nome{QStringLiteral("nome"), QStringLiteral("Nome Subgrupo")};
    nome.maiusculas = true;
    CampoCadastro grupo{QStringLiteral("grupo"), QStringLiteral("Grupo"), CampoCadastro::Tipo::Lookup};
    // The combo is looked up as grupo, but its value goes under codigo_grupo, the key that
    // ChecaGravacao reads.
    grupo.campo = QStringLiteral("codigo_grupo");
    d.campos = {codigo, nome, grupo};
    d.gradeProjetada = {{QStringLiteral("codigo"), QStringLiteral("Código")},
                        {QStringLiteral("nome"), QStringLiteral("Nome Subgrupo")},
                        {QStringLiteral("codigo_grupo"), QStringLiteral("Código Grupo")},
                        {QStringLiteral("grupo"), QStringLiteral("Nome Grupo")}};
    return d;
}
} // namespace

TFrmCadastroSubGrupo::TFrmCadastroSubGrupo(QWidget* parent, db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroSubGrupo"));
    // Must come before FormCreate, because abreGrupos uses this pointer.
    grupo = lookup(QStringLiteral("grupo"));
    // One width for each column of gradeProjetada, in the same order; a column added there needs a
    // width and a higher loop limit here.
    const int larguras[] = {88, 278, 107, 283};
    for (int i = 0; i < 4; ++i)
        Grid->setColumnWidth(i, larguras[i]);
    FormCreate();
}

void TFrmCadastroSubGrupo::FormCreate() {
    abreGrupos();
}

void TFrmCadastroSubGrupo::AbreConsultas() {
    abreGrupos();
}

// The list of groups (zgrupo), read when the window opens and not again while it stays open.
void TFrmCadastroSubGrupo::abreGrupos() {
    // Clearing the combo loses the selection, so the selected code is kept and looked up again
    // after filling. If the group is gone, findData gives -1 and nothing is selected.
    const QString atual = grupo->currentData().toString();
    grupo->clear();
    const db::Result zgrupo = conexao().exec(QStringLiteral("select * from grupo"));
    for (int r = 0; r < zgrupo.rows(); ++r)
        grupo->addItem(zgrupo.text(r, QStringLiteral("nome")), zgrupo.text(r, QStringLiteral("codigo")));
    grupo->setCurrentIndex(atual.isEmpty() ? -1 : grupo->findData(atual));
}

QString TFrmCadastroSubGrupo::ChecaGravacao(Valores& valores) {
    const QString aviso =
        ChecaSubGrupo(valores.value(QStringLiteral("codigo_grupo")), valores.value(QStringLiteral("nome")));
    if (!aviso.isEmpty())
        return aviso;
    // The group's name as the list shows it is copied into the row; a group the list no longer
    // holds keeps the name the row has.
    if (grupo->currentIndex() >= 0)
        valores.insert(QStringLiteral("grupo"), grupo->currentText());
    return QString();
}
