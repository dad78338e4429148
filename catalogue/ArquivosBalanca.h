#pragma once

#include "platform/core/Failure.h"

// The item files that the label scales' own loading software reads: the Toledo item file and the
// Filizola item, recipe and sector files. Fixed-width text in the Windows ANSI code page, one
// record per line ended by CR LF, no header or trailer.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// One product sold through the scale, as the files read it.
struct ProdutoBalanca {
    qint64 codigo = 0;
    QString nome;
    QString un;
    tulvar::Decimal preco_vista;
    tulvar::Decimal preco_promocao;
    std::optional<QDate> data_inicio_promocao;
    std::optional<QDate> data_fim_promocao;
    qint64 validade = 0; // shelf life in days
    QString receita;
};

// A scale file that could not be written; the text says which and why.
class ErroArquivoBalanca : public tulvar::Failure {
public:
    explicit ErroArquivoBalanca(const QString& mensagem) : tulvar::Failure(mensagem) {}
    const QString& mensagem() const { return message(); }
};

// Every product marked for the scale (`balanca` = "S"), in ascending code order.
std::vector<ProdutoBalanca> LeProdutosBalanca(tulvar::db::Connection& conexao);

// Sold by weight: the unit, trimmed and in capitals, is "KG".
bool ProdutoPesado(const QString& un);

// ---- Toledo ---------------------------------------------------------------------------------

// The promotional price applies when (start - d) <= today <= end, d being one day when the
// promotion may start a day early; an empty date is the earliest possible date.
bool PromocaoToledo(const ProdutoBalanca& p, const QDate& hoje, bool comecaAmanha);
// One record of TXITENS.TXT, without its line end.
QString RegistroToledo(const ProdutoBalanca& p, const QDate& hoje, bool comecaAmanha);

// ---- Filizola -------------------------------------------------------------------------------

// The six-digit code field, or nothing when the code does not fit: a shorter code may belong to
// another product, so the product is left out rather than cut.
std::optional<QString> CodigoFilizola(qint64 codigo);
// The promotional price applies when the start date is set and start <= today <= end.
bool PromocaoFilizola(const ProdutoBalanca& p, const QDate& hoje);
// The seven-digit price field in cents, the price rounded to cents first ("*******" when wider).
QString PrecoFilizola(const tulvar::Decimal& preco);
// The records of CADTXT.TXT, REC_ASS.TXT and SETORTXT.TXT for a product whose code fits; the
// recipe record needs its number among the products with a recipe.
QString RegistroFilizolaItem(const ProdutoBalanca& p, const QDate& hoje);
QString RegistroFilizolaReceita(const ProdutoBalanca& p, int numero);
QString RegistroFilizolaSetor(const ProdutoBalanca& p);
// Has a recipe worth a record: the text, trimmed, is not empty.
bool TemReceita(const ProdutoBalanca& p);

// ---- Writing --------------------------------------------------------------------------------

// The text in the Windows ANSI code page (1252); a character it lacks becomes "?".
QByteArray TextoAnsi(const QString& texto);

// Step of the progress bar: the position and the maximum (the number of products).
using ProgressoBalanca = std::function<void(int posicao, int maximo)>;

// The folders the files go into. On Windows the scales' loading software expects "C:\Toledo"
// and "C:\Filizola"; elsewhere the folders of those names in the user's home stand in.
QString PastaToledo();
QString PastaFilizola();
// The warning when the folder is missing (the drive letter in lower case, "c:\Toledo").
QString MensagemPastaBalanca(const QString& pasta);

// Writes TXITENS.TXT into the folder (which must exist). Throws ErroArquivoBalanca.
void ExportaToledo(const std::vector<ProdutoBalanca>& produtos, const QString& pasta, const QDate& hoje,
                   bool comecaAmanha, const ProgressoBalanca& progresso = {});

// Writes CADTXT.TXT, REC_ASS.TXT and SETORTXT.TXT, in that order, into the folder (which must
// exist). Returns the codes left out because they do not fit the Filizola code field. Throws
// ErroArquivoBalanca; the files finished before stay as written.
QList<qint64> ExportaFilizola(const std::vector<ProdutoBalanca>& produtos, const QString& pasta,
                              const QDate& hoje, const ProgressoBalanca& progresso = {});
