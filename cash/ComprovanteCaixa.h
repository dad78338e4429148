#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/db/Pipeline.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

// The short vouchers of the cash register and of the settlement of installments (opening,
// withdrawal, supply, closing, settlement receipt, customer statement) on the station's receipt
// printer. Each voucher's screen builds its lines for the path its printer code takes; this unit
// sends them, with the printer-side commands every voucher shares.
//
// A voucher never undoes what was stored: a printer that cannot be opened, a job it refuses or a
// port that fails is shown to the user, and the caller goes on. Print only after the caller's
// transaction has ended: nothing goes to a device while locks are held.

// The station's receipt printer, as its cash settings (`parametros_caixa`) name it.
struct TImpressoraCaixa {
    QString impressora;       // the chosen item ("04 - Genérico"); its first two characters are the code
    QString porta;            // font code of raw vouchers; the port name of a code "02" printer
    QString outra_impressora; // the printer of codes "03" and "04"
    int numero_linhas_pular = 0;

    QString codigo() const { return impressora.left(2); }
};
// The station's row; an empty one (no row) prints nothing.
TImpressoraCaixa LeImpressoraCaixa(tulvar::db::Connection& conexao, int estacao);
// Its read, to be sent ahead with others (db::ReadAhead).
tulvar::db::Read LeituraImpressoraCaixa(int estacao);

// How a printer code prints.
enum class TSaidaComprovante {
    Nenhuma, // "00", "05", anything else: no voucher
    Texto,   // "01" the default printer, "03" `outra_impressora`: text-mode lines
    Bobina,  // "02": the receipt printer's library on the port `porta`
    Bruta,   // "04": raw text with escape sequences
};
TSaidaComprovante SaidaComprovante(const QString& impressora);

struct TLinhaComprovante {
    QString texto;
    // A title line: expanded and bold on the receipt-printer path, bold on the text path.
    bool titulo = false;
    // Text path: the larger letters of a title.
    bool grande = false;
};

struct TComprovante {
    // The print job's title: the caption of the screen that prints.
    QString documento;
    QList<TLinhaComprovante> linhas;
    // Raw path: the font command chosen by `porta` after the reset (withdrawal, supply, receipt and
    // statement; the opening and closing vouchers send none).
    bool fonte = false;
    // Raw path: `outra_impressora` is made the program's default printer for the job (and the
    // previous one put back). Without it the job goes to the current default printer.
    bool tornaPadrao = true;
    // Raw path: the partial cut after the lines.
    bool corte = true;
    // Raw path: the cut after the paper fed instead of before it.
    bool corteAposAvanco = false;
    // Raw path: the bytes of the cut when a voucher ends with another command than ESC m.
    QByteArray comandoCorte;
    // The paper fed at the end: on the raw path that many CR LF after the cut; on the receipt
    // printer one blank followed by that many CR LF; on the text path that many new lines.
    int avanco = 0;
    // Text path: condensed letters.
    bool condensado = false;

    TComprovante& linha(const QString& texto, bool titulo = false) {
        linhas.append({texto, titulo});
        return *this;
    }
};

// Sends the voucher by the printer's code. Answers true when it was printed; false when the code
// prints nothing (no message) or printing failed (its message shown: the two port messages of the
// receipt printer, else the printing layer's). Raw vouchers go out 48 columns wide as built.
bool ImprimeComprovante(const TImpressoraCaixa& impressora, const TComprovante& comprovante);
// The same for a caller with a warning of its own: a print job the printer refuses throws its
// PrintError instead of showing it (the receipt printer's port messages still show).
bool EnviaComprovante(const TImpressoraCaixa& impressora, const TComprovante& comprovante);

// The port check of a code "02" printer that prints no lines (opening, withdrawal, supply): the
// port closed, opened on the trimmed `porta`, closed again, each failure with its message. True
// when every call succeeded.
bool ConferePortaComprovante(const QString& porta);

// Opens the cash drawer of a code "02" printer (ESC v 140 between opening and closing its port,
// with the port messages); other codes do nothing. True when the command was sent.
bool AbreGavetaImpressora(const TImpressoraCaixa& impressora);

// The printer commands the vouchers share.
QByteArray ComandoReset();                     // ESC @
QByteArray ComandoCorte();                     // ESC m, the partial cut
QByteArray ComandoFonte(const QString& porta); // ESC ! 01h for "02", ESC ! 09h for "03", else nothing
QByteArray ComandoGaveta();                    // ESC v 140

// Texts of the voucher lines.
inline constexpr int kLarguraComprovante = 48;
inline constexpr int kLarguraTituloBobina = 25;
// A label line: the label padded with dots to 19 characters and a colon, then the value
// right-aligned in 28 ("Numero.............:" + value).
QString LinhaRotulo(const QString& rotulo, const QString& valor);
QString LinhaRotulo(const QString& rotulo, const tulvar::Decimal& valor);
QString LinhaRotulo(const QString& rotulo, const QDate& valor);
// "#,##0.00" with the program's separators; dd/MM/yyyy; HH:mm:ss.
QString ValorComprovante(const tulvar::Decimal& valor);
QString DataComprovante(const QDate& data);
QString HoraComprovante(const QTime& hora);
