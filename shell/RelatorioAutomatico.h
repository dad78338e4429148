#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

// The bookkeeping of the main window's unattended jobs in RELATORIO_AUTOMATICO: the monthly
// mailings of last month's fiscal XML (1 SAT CF-e, 2 NF-e) and the daily export (3).
enum class TRelatorioAutomatico { XmlSat = 1, XmlNFe = 2, ExportaDados = 3 };

// The calendar month before `hoje` (in January: December of the year before).
struct TMesReferencia {
    QDate primeiro;
    QDate ultimo;
    int mes = 0;
    int ano = 0;
};
TMesReferencia MesAnterior(const QDate& hoje);

// A monthly mailing counts as done for last month when it has a row written in the month of `hoje`.
bool MensalFeito(tulvar::db::Connection& conexao, TRelatorioAutomatico nome, const QDate& hoje);
// Whether the month has what the job mails: a SAT CF-e sale, or an authorised NF-e.
bool ExistemDocumentos(tulvar::db::Connection& conexao, TRelatorioAutomatico nome, int mes, int ano);
// Today's export has a row.
bool ExportacaoFeita(tulvar::db::Connection& conexao, const QDate& hoje);
// Records a completed run on `hoje`, for the month `mes`.
void RegistraRelatorio(tulvar::db::Connection& conexao, TRelatorioAutomatico nome, const QDate& hoje,
                       int mes);

// The NF-e drop file: its last line, trimmed, is the path of the file to import. The file is
// deleted after reading, whatever it holds. Nothing when the file does not exist.
std::optional<QString> LeArquivoComandos(const QString& arquivo);
// Only an existing regular .xml or .txt file of at most 10 MB may be handed to the import.
bool CaminhoImportavel(const QString& caminho);
