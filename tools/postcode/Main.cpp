// tavelin_postcode KEN_ALL.CSV OUTPUT.IDX
// Builds the postal-code dictionary (the index, its ".dat" records and the ".pfx" prefix
// table beside it) from the national postal-code list.
#include <cstdio>

#include "platform/core/Codepage.h"
#include "platform/io/File.h"
#include "search/PostCodeBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "%s\n",
                CStringToUtf8("使い方: tavelin_postcode KEN_ALL.CSV 出力先/PostCode.IDX").c_str());
        return 2;
    }
    CPostCodeBuilder builder;
    if (!builder.LoadCsv(ProgramPath(argv[1])) || !builder.WriteFiles(ProgramPath(argv[2]))) {
        fprintf(stderr, "%s\n", CStringToUtf8(builder.GetError()).c_str());
        return 1;
    }
    CString done;
    done.Format("市区町村 %d、住所 %d 件の郵便番号簿を作りました。", builder.GetMunicipalityCount(),
                builder.GetRecordCount());
    printf("%s\n", CStringToUtf8(done).c_str());
    return 0;
}
