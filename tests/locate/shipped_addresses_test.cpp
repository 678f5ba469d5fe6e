// Addresses written the ways people write them, for towns of the nationwide data, each with the
// code the data gives its town: the resolver must name that code first.

#include "locate/address_folding.h"
#include "locate/address_resolver.h"
#include "rebuild/rebuild.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"
#include "text/codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One line of kAddresses, the table NamesTheTownsCodeFirst walks. Lines often come in pairs of one
// town, written two ways or split between the town's rows. Such a pair checks that the resolver
// tells the rows apart by number, sub-area or floor; for example, 日光市藤原1100 and 日光市藤原2000 expect
// different codes.
struct Address
{
    // Written in UTF-8 and converted to UTF-16 by Locate. It may carry blanks, full-width digits,
    // kanji numerals, a pasted code, or a building and floor, as the forms say.
    const char* written;
    const char* code; // the code of the town the address was written for
    // The way the address is written, printed with any miss so the failure says which kind of
    // writing went wrong. It takes no part in the check itself.
    const char* form;
};

// clang-format off
const Address kAddresses[] = {
    {"鹿児島市緑ヶ丘町12-3", "8920874", "block range"},
    {"鹿児島市緑が丘町35-1", "8911274", "block range open at its end"},
    {"日光市藤原1100", "3212613", "range and a name"},
    {"日光市藤原2000", "3212521", "the town's other row"},
    {"島田市牧之原310", "4280049", "range with exceptions"},
    {"島田市牧之原255", "4270108", "an excepted number goes to the other row"},
    {"島田市牧之原400", "4270108", "the town's other row"},
    {"紀の川市竹房450", "6496413", "up to a number"},
    {"紀の川市竹房451", "6496162", "from a number on"},
    {"深川市音江町国見100", "0741164", "sub-area with a block range"},
    {"深川市音江町国見400", "0741272", "sub-area's other row"},
    {"深川市音江町菊丘5", "0741162", "sub-area"},
    {"深川市音江町2丁目1-1", "0741273", "chome range"},
    {"大阪市中央区道頓堀1丁目東5-1", "5420077", "chome with a qualifier"},
    {"大阪市中央区道頓堀2-1-1", "5420071", "the town's other row"},
    {"神栖市居切1909-16", "3140052", "block and sub-number"},
    {"神栖市居切1909-17", "3140141", "other sub-number"},
    {"余市郡仁木町大江1丁目5", "0482402", "chome of a list"},
    {"仁木町大江2丁目651", "0482331", "excepted block in the other row"},
    {"仁木町大江2丁目100", "0482402", "chome without its excepted blocks"},
    {"仁木町大江3丁目13-4", "0482402", "blocks under a chome named before"},
    {"仁木町大江3丁目103", "0482331", "blocks under a chome named before"},
    {"宮古市箱石第3地割50", "0282504", "地割 range"},
    {"宮古市箱石第10地割5", "0282304", "地割 outside the range"},
    {"足寄町大誉地10-1", "0894144", "block and sub-number"},
    {"足寄町大誉地10-2", "0894251", "other sub-number"},
    {"豊橋市大岩町北山6", "4413146", "sub-area with a number"},
    {"豊橋市大岩町北山12", "4413141", "sub-area"},
    {"豊橋市大岩町字久保田5", "4413134", "字 before a sub-area"},
    {"豊橋市大岩町寺下1", "4413147", "unlisted sub-area"},
    {"貝塚市地藏堂695", "5970107", "list of blocks"},
    {"貝塚市地藏堂100", "5970053", "the town's other row"},
    {"薩摩川内市下甑町瀬々野浦1800", "8961412", "open range"},
    {"薩摩川内市下甑町瀬々野浦100", "8961512", "the town's other row"},
    {"新城市門谷鳳来寺7", "4411693", "sub-area with a number"},
    {"高松市塩江町安原下第2号100", "7611502", "第N号"},
    {"高松市塩江町安原下上小田5", "7611615", "sub-area"},
    {"本別町西美里別200", "0893443", "block range"},
    {"本別町西美里別西上15", "0893443", "sub-area"},
    {"本別町西美里別900", "0893325", "the town's other row"},
    {"天草市河浦町今富1955-4", "8631403", "list of block pairs"},
    {"鹿児島市伊敷町4750", "8911203", "block range"},
    {"鹿児島市伊敷町4761-3", "8911203", "range ending in a sub-number"},
    {"鹿児島市伊敷町4762", "8900003", "the town's other row"},
    {"留萌市留萌原野5線", "0770013", "線 range"},
    {"浪江町室原小伝谷67", "9791706", "sub-area with a number"},
    {"京都市上京区一条通御前東入西町", "6028371", "Kyoto street before the town"},
    {"京都市上京区御前通今出川上る北町", "6028392", "Kyoto street before the town"},
    {"市原市草刈1700", "2900156", "block range"},
    {"能代市中嶋1-100", "0160812", "range ending in a sub-number"},
    {"指宿市東方7833", "8910304", "list of blocks"},
    {"指宿市東方10700", "8910304", "block range"},
    {"大空町東藻琴北1区123", "0993211", "区 in a note"},
    {"大空町東藻琴中央区5", "0993213", "sub-area"},
    {"上北郡六戸町犬落瀬下久保100", "0330071", "sub-area with an exception"},
    {"六戸町犬落瀬下久保174", "0392371", "sub-area's excepted number"},
    {"京都市下京区河原町通四条下る稲荷町", "6008022", "Kyoto street before the town"},
    {"中標津町俣落1893", "0882686", "list of blocks"},
    {"羅臼町幌萌町623", "0861844", "list of blocks"},
    {"札幌市南区藤野400-2", "0050840", "block and sub-number"},
    {"札幌市南区藤野400", "0050840", "bare"},
    {"札幌市南区藤野500", "0612271", "the town's other row"},
    {"帯広市美栄町西6線100", "0802333", "線 and block ranges"},
    {"鮫川村渡瀬越虫68", "9635505", "sub-area with a number"},
    {"大分市高城西町5-1", "8700923", "番 range"},
    {"一戸町中山新田17-2", "0285233", "sub-area with a block pair"},
    {"奈良市菩提山町200", "6302168", "range with a qualifier"},
    {"新宿区西早稲田2-1-10", "1620051", "chome, block and number range"},
    {"新宿区西早稲田2-2-5", "1620051", "block under the chome named before"},
    {"新宿区西早稲田3-1-1", "1690051", "the town's other row"},
    {"上越市大豆3の4", "9420083", "block without its sub-number"},
    {"上越市大豆4の6", "9420083", "sub-numbers joined by ・"},
    {"上越市大豆5", "9430802", "the town's other row"},
    {"真室川町川ノ内500", "9995601", "block range"},
    {"真室川町川ノ内三滝10", "9995601", "sub-area"},
    {"福島市大森2-2", "9608237", "pair row beside a plain row"},
    {"福島市大森5", "9601101", "plain row beside a pair row"},
    {"中津市相原2803-69", "8710122", "list of blocks"},
    {"川西市萩原台西3丁目100", "6660006", "chome with a block range"},
    {"川西市萩原台西3丁目300", "6660134", "chome with an open block range"},
    {"川西市萩原台西1-5-5", "6660006", "chome range"},
    {"東大阪市上石切町2丁目863", "6300271", "chome with blocks"},
    {"尼崎市潮江1-1-5", "6600808", "chome with a block range"},
    {"尼崎市潮江1-2-5", "6610976", "the town's other row"},
    {"京都市下京区間之町通五条下る夷之町", "6008183", "Kyoto street before the town"},
    {"府中市宮町1-2-3", "1830023", "city name in two prefectures"},
    {"府中市荒谷町100", "7260031", "city name in two prefectures"},
    {"府中市四谷5-1", "1830035", "city name in two prefectures"},
    {"伊達市梅本町50", "0520022", "city name in two prefectures"},
    {"伊達市保原町5丁目10", "9600615", "city name in two prefectures"},
    {"森町鷲ノ木町100", "0492321", "town name in two prefectures, county left out"},
    {"森町天宮200", "4370216", "town name in two prefectures, county left out"},
    {"森町の森10", "4370215", "の written for ノ, county left out"},
    {"新宿区四谷荒木町5", "1600007", "old prefix the data no longer keeps"},
    {"新宿区四谷須賀町10", "1600018", "old prefix the data no longer keeps"},
    {"〒106-0032 東京都港区六本木3-2-1", "1060032", "code pasted before the address"},
    {"〒1060032東京都港区六本木３丁目２番１号", "1060032", "code pasted before the address"},
    {"東京都 港区 六本 木 3-2-1", "1060032", "blanks inside names"},
    {"東京都　港区　六本木　３－２－１", "1060032", "ideographic blanks"},
    {"東京都港区六本木三丁目二番一号", "1060032", "kanji numerals"},
    {"東京都港区六本木3丁目2の1", "1060032", "の between numbers"},
    {"港区六本木3ー2ー1", "1060032", "ー as dash"},
    {"港区六本木3‐2‐1", "1060032", "hyphen as dash"},
    {"港区六本木3−2−1", "1060032", "minus sign as dash"},
    {"港区六本木3―2―1", "1060032", "horizontal bar as dash"},
    {"港区六本木3一2一1", "1060032", "一 typed as dash"},
    {"大阪府堺市北区新金岡町４丁１ー８", "5918021", "as people paste it"},
    {"東京都港区六本木3-7-1", "1060032", "as people paste it"},
    {"和歌山県串本町串本1234", "6493503", "as people paste it"},
    {"北海道札幌市中央区北一条西2丁目1", "0600001", "条 town in kanji"},
    {"札幌市中央区北1条西2-1", "0600001", "条 town in digits"},
    {"札幌市中央区南三十条西8丁目", "0640930", "条 town in kanji"},
    {"花巻市十二丁目1234", "0250022", "town named N丁目"},
    {"仙台市若林区六丁目10", "9840031", "town named N丁目"},
    {"東京都千代田区丸の内1丁目", "1000005", "town without a building"},
    {"大阪市北区梅田1-1-3 大阪駅前第3ビル 10F", "5300001", "building without a code of its own"},
    {"横浜市西区みなとみらい2-2-1 ランドマークタワー 20F", "2208120", "building and floor"},
    {"豊島区東池袋3-1-1 ｻﾝｼｬｲﾝ60 45階", "1706045", "half-width katakana building"},
    {"東京都千代田区霞ケ関1-3-1", "1000013", "ケ written ヶ"},
    {"東京都千代田区霞ヶ関1-3-1", "1000013", "ケ written ヶ"},
    {"長野県北佐久郡軽井沢町大字軽井沢1323番地の5", "3890102", "大字 row"},
    {"軽井沢町軽井沢1323", "3890102", "大字 row, 大字 left out"},
    {"東京都日野市大字豊田", "1910051", "大字 without a number"},
    {"熊本県天草市河浦町今富１９５５－４", "8631403", "full-width digits"},
    {"東京都港区六本木６丁目１０番１号　六本木ヒルズ森タワー　地下１階", "1066190", "building, basement"},
    {"東京都港区六本木6-10-1六本木ヒルズ森タワー", "1066190", "building, no floor"},
    {"千代田区永田町2丁目11-1 山王パークタワー 27F", "1006127", "building and floor"},
    {"中央区晴海1-8-10 オフィスタワーＸ 30階", "1046030", "building with a letter"},
    {"中央区晴海1-8-10 オフィスタワーx 30f", "1046030", "building with a small letter and f"},
    {"茨城県猿島郡境町1234", "3060433", "number after city"},
    {"境町12", "3060433", "number after city"},
    {"岡谷市123", "3940091", "number after city"},
    {"長野県岡谷市１２３４", "3940091", "number after city"},
    {"美濃市1500-2", "5013701", "number after city"},
    {"小菅村100", "4090142", "number after city, range"},
    {"山梨県北都留郡小菅村700", "4090211", "number after city, range"},
    {"琴平町100", "7660002", "number after city, range"},
    {"香川県琴平町500番地", "7660001", "number after city, range"},
    {"長崎県西海市大島町123", "8572427", "number after town"},
    {"西海市大島町大島5", "8572426", "number after town"},
    {"東京都利島村248", "1000301", "whole village"},
    {"利島村", "1000301", "whole village"},
    {"青ヶ島村無番地", "1001701", "whole village"},
    {"青ケ島村5", "1001701", "whole village"},
    {"長野県南相木村1234", "3841211", "whole village"},
    {"宮田村5678", "3994301", "whole village"},
    {"香川県直島町2310", "7613110", "whole town"},
    {"高知県田野町1450", "7816410", "whole town"},
    {"滋賀県多賀町一円100", "5220317", "town named 一円"},
    {"滋賀県犬上郡多賀町夢見台15", "5220300", "city fallback"},
    {"長野県長野市鶴賀七瀬南部154", "3800905", "longer of two sub-areas"},
    {"長野市鶴賀七瀬100", "3800906", "shorter of two sub-areas"},
    {"愛知県弥富市鯏浦町中六206", "4980028", "sub-area ending in a kanji numeral"},
    {"北海道上川郡美瑛町明治大三153", "0710225", "sub-area ending in a kanji numeral"},
    {"美瑛町明治1234", "0710231", "town beside its sub-areas"},
    {"北海道札幌市白石区雲海台69-7", "0030000", "ward named: its own city row"},
    {"札幌市大通西5丁目", "0600042", "ward left out"},
    {"京都府京都市中京区中之町（三条通麩屋町西入）", "6048083", "Kyoto street after the town"},
    {"京都市東山区大和大路通七条下る二丁目辰巳町", "6050945", "Kyoto street ending in 丁目"},
    {"京都市東山区三条通白川橋東入四丁目中之町333", "6050034", "Kyoto street ending in 丁目"},
    {"稚内市宗谷村増幌浜19", "0986757", "longer of two sub-areas"},
    {"北海道白糠郡白糠町庶路宮下1-2-3", "0880560", "town beside a shorter town with that sub-area"},
    {"白糠町庶路（宮下）5", "0880566", "sub-area in parentheses"},
    {"熊本県 八代市　大村町 5-36", "8660895", "blanks between the parts"},
    {"北海道 広尾郡大樹町　麻友 2-15", "0892148", "blanks between the parts"},
    {"山梨県 中央市　町之田 9-6", "4093814", "blanks between the parts"},
    {"愛知県 知多郡南知多町　日間賀島 7-14", "4703504", "blanks between the parts"},
    {"和歌山県 海草郡紀美野町　北野 6-8", "6401201", "blanks between the parts"},
    {"愛知県 西尾市　矢曽根町 1-5", "4450872", "blanks between the parts"},
    {"東京都 練馬区　氷川台 9-35", "1790084", "blanks between the parts"},
    {"静岡県 駿東郡長泉町　竹原 2-35", "4110944", "blanks between the parts"},
    {"新潟県 新潟市東区　江口 4-26", "9500101", "blanks between the parts"},
    {"青森県 東津軽郡外ヶ浜町　下蟹田 9-27", "0301308", "blanks between the parts"},
    {"千葉県 松戸市　七右衛門新田 6-12", "2710041", "blanks between the parts"},
    {"秋田県 湯沢市　倉内 8-9", "0120015", "blanks between the parts"},
    {"宮城県 仙台市宮城野区　蟹沢 3-29", "9830839", "blanks between the parts"},
    {"秋田県 横手市　大雄八柏家間 4-17", "0130379", "blanks between the parts"},
    {"東京都 西多摩郡檜原村　神戸 9-37", "1900203", "blanks between the parts"},
    {"鳥取市大榎町8-39-3 サンハイツ八532号室", "6800043", "apartment and room after the numbers"},
    {"仙台市青葉区花壇9-20-16 サンハイツ九535号室", "9800815", "apartment and room after the numbers"},
    {"多摩市鶴牧3-20-21 サンハイツ三662号室", "2060034", "apartment and room after the numbers"},
    {"尼崎市稲葉荘7-9-2 サンハイツ七262号室", "6600064", "apartment and room after the numbers"},
    {"田川市上本町2-26-16 サンハイツ二162号室", "8260023", "apartment and room after the numbers"},
    {"阿波市阿波町山王1-21-24 サンハイツ一508号室", "7711702", "apartment and room after the numbers"},
    {"柴田郡柴田町富沢7-10-8 サンハイツ七860号室", "9891741", "apartment and room after the numbers"},
    {"札幌市西区西野十二条2-30-18 サンハイツ二756号室", "0630042", "apartment and room after the numbers"},
    {"人吉市南願成寺町7-8-19 サンハイツ七218号室", "8680031", "apartment and room after the numbers"},
    {"岡崎市羽栗町6-22-3 サンハイツ六470号室", "4443514", "apartment and room after the numbers"},
    {"秋田市保戸野千代田町3-22-17 サンハイツ三235号室", "0100914", "apartment and room after the numbers"},
    {"呉市阿賀中央7-39-11 サンハイツ七870号室", "7370003", "apartment and room after the numbers"},
    {"鳥取市妙徳寺5-32-29 サンハイツ五575号室", "6801431", "apartment and room after the numbers"},
    {"砂川市吉野三条南2-24-30 サンハイツ二165号室", "0730123", "apartment and room after the numbers"},
    {"上越市頸城区大谷内5-13-21 サンハイツ五542号室", "9420163", "apartment and room after the numbers"},
    {"高知県香美市物部町大西2425", "7814528", "county left out"},
    {"北海道愛別町南町1417", "0781403", "county left out"},
    {"新潟県村上市大須戸2237", "9580202", "county left out"},
    {"宮崎県日南市平野874", "8870015", "county left out"},
    {"京都府京都市南区西九条東島町1320", "6018432", "county left out"},
    {"福岡県北九州市小倉北区中井浜2396", "8030804", "county left out"},
    {"徳島県美馬市脇町川原町161", "7793620", "county left out"},
    {"千葉県市川市押切835", "2720107", "county left out"},
    {"三重県津市久居持川町990", "5141104", "county left out"},
    {"群馬県太田市上強戸町2583", "3730074", "county left out"},
    {"高知県須崎市幸町964", "7850015", "county left out"},
    {"北海道標津町薫別987", "0861732", "county left out"},
    {"兵庫県淡路市野島轟木2918", "6561722", "county left out"},
    {"京都府京丹波町和田1683", "6220311", "county left out"},
    {"鹿児島県鹿児島市泉町439", "8920822", "county left out"},
    {"安芸高田市大字八千代町向山2177", "7310306", "大字 before the town"},
    {"胎内市大字表町1674", "9592631", "大字 before the town"},
    {"壱岐市大字郷ノ浦町本村触1577", "8115133", "大字 before the town"},
    {"西原村大字布田1625", "8612403", "大字 before the town"},
    {"生駒市大字さつき台2934", "6300221", "大字 before the town"},
    {"大和町大字吉岡まほろば47", "9813632", "大字 before the town"},
    {"御嵩町大字小和沢1461", "5050108", "大字 before the town"},
    {"気仙沼市大字本吉町猿内2894", "9880279", "大字 before the town"},
    {"高山村大字中山1881", "3770702", "大字 before the town"},
    {"大垣市大字矢道町2895", "5032223", "大字 before the town"},
    {"指宿市大字山川新栄町1628", "8910501", "大字 before the town"},
    {"延岡市大字瀬之口町1567", "8820045", "大字 before the town"},
    {"美作市大字田井2144", "7070431", "大字 before the town"},
    {"立山町大字末三賀789", "9300247", "大字 before the town"},
    {"鶴岡市大字羽黒町高寺2953", "9970153", "大字 before the town"},
    {"青森県青森市小畑沢3ー37−10", "0300143", "long-vowel and minus dashes"},
    {"新潟県長岡市中野中6ー18−9", "9540174", "long-vowel and minus dashes"},
    {"佐賀県小城市三日月町石木8ー17−16", "8450035", "long-vowel and minus dashes"},
    {"福井県坂井市春江町石塚2ー17−7", "9190483", "long-vowel and minus dashes"},
    {"石川県七尾市中島町藤瀬8ー16−21", "9292227", "long-vowel and minus dashes"},
    {"静岡県島田市新田町8ー29−17", "4270059", "long-vowel and minus dashes"},
    {"兵庫県神戸市須磨区東白川台6ー17−12", "6540102", "long-vowel and minus dashes"},
    {"千葉県君津市加名盛1ー10−3", "2920513", "long-vowel and minus dashes"},
    {"埼玉県日高市四本木8ー36−3", "3501248", "long-vowel and minus dashes"},
    {"新潟県新発田市西宮内5ー38−16", "9570076", "long-vowel and minus dashes"},
    {"福岡県春日市紅葉ケ丘東2ー38−17", "8160833", "long-vowel and minus dashes"},
    {"山梨県北杜市須玉町若神子2ー32−3", "4080112", "long-vowel and minus dashes"},
    {"北海道釧路市錦町5ー16−26", "0850016", "long-vowel and minus dashes"},
    {"千葉県木更津市本郷4ー3−21", "2920015", "long-vowel and minus dashes"},
    {"山梨県笛吹市一宮町土塚1ー13−21", "4050067", "long-vowel and minus dashes"},
    {"静岡県浜松市中区神明町１－３－６", "4300931", "full-width digits"},
    {"熊本県人吉市下新町８－２８－２４", "8680033", "full-width digits"},
    {"福島県河沼郡湯川村浜崎５－８－２３", "9693541", "full-width digits"},
    {"青森県弘前市大和沢６－２３－２９", "0368133", "full-width digits"},
    {"新潟県十日町市水口沢９－２－９", "9480144", "full-width digits"},
    {"三重県多気郡多気町東池上４－４－２１", "5192155", "full-width digits"},
    {"千葉県松戸市中和倉３－３６－７", "2700025", "full-width digits"},
    {"富山県小矢部市野端８－７－１６", "9320832", "full-width digits"},
    {"宮崎県都城市都原町７－４－７", "8850094", "full-width digits"},
    {"秋田県北秋田市中屋敷８－８－１７", "0183453", "full-width digits"},
    {"福井県大野市西据６－２５－１８", "9120436", "full-width digits"},
    {"北海道上川郡東神楽町１５号４－３９－１", "0711545", "full-width digits"},
    {"大分県津久見市中町３－３３－１６", "8792452", "full-width digits"},
    {"新潟県小千谷市高梨町４－１３－２９", "9470102", "full-width digits"},
    {"鳥取県東伯郡三朝町福本９－１９－２６", "6820317", "full-width digits"},
    {"桑名市住吉町八丁目十三番十四号", "5110004", "kanji numerals"},
    {"宇部市吉見九丁目二十六番十九号", "7590122", "kanji numerals"},
    {"小松市京町三丁目四十番七号", "9230918", "kanji numerals"},
    {"高島市畑七丁目十六番二十九号", "5201144", "kanji numerals"},
    {"京都市中京区下一文字町三丁目二十二番二十号", "6048335", "kanji numerals"},
    {"三戸郡階上町道仏四丁目三十九番三号", "0391201", "kanji numerals"},
    {"飯能市川崎三丁目十五番九号", "3570011", "kanji numerals"},
    {"羽咋市志々見町五丁目十二番二十一号", "9250624", "kanji numerals"},
    {"京都市左京区岩倉南四ノ坪町八丁目二十八番四号", "6060033", "kanji numerals"},
    {"佐渡市潟端二丁目四十番二十三号", "9520023", "kanji numerals"},
    {"邑智郡邑南町伏谷二丁目二十九番十七号", "6960402", "kanji numerals"},
    {"平川市苗生松元東田八丁目十九番八号", "0360163", "kanji numerals"},
    {"大分市青崎八丁目二十一番二十九号", "8700278", "kanji numerals"},
    {"門真市打越町五丁目十三番十号", "5710029", "kanji numerals"},
    {"東伯郡北栄町東高尾八丁目二十一番十号", "6892214", "kanji numerals"},
    {"河東郡音更町然別1046番地17", "0800351", "no prefecture, 番地"},
    {"吉田郡永平寺町松岡神明1809番地7", "9101117", "no prefecture, 番地"},
    {"十日町市八箇121番地20", "9480033", "no prefecture, 番地"},
    {"岩出市宮2226番地2", "6496226", "no prefecture, 番地"},
    {"喜多方市塩川町中町298番地25", "9693513", "no prefecture, 番地"},
    {"名古屋市中川区かの里78番地10", "4540957", "no prefecture, 番地"},
    {"堺市堺区陵西通2861番地8", "5900041", "no prefecture, 番地"},
    {"山形市大森2164番地15", "9902231", "no prefecture, 番地"},
    {"砂川市晴見一条北1818番地9", "0730111", "no prefecture, 番地"},
    {"筑紫野市永岡777番地25", "8180066", "no prefecture, 番地"},
    {"奈良市西新在家町2258番地14", "6308248", "no prefecture, 番地"},
    {"大阪市西成区中開1275番地24", "5570022", "no prefecture, 番地"},
    {"長浜市高月町西柳野99番地12", "5290265", "no prefecture, 番地"},
    {"今治市上浦町井口1192番地28", "7941402", "no prefecture, 番地"},
    {"菊池市今941番地25", "8611303", "no prefecture, 番地"},
    {"愛知県豊川市御津町豊沢樽美4-5-14", "4410322", "prefecture, city, town, dashes"},
    {"福岡県飯塚市赤坂2-13-19", "8200106", "prefecture, city, town, dashes"},
    {"石川県白山市宮永新町2-17-9", "9240018", "prefecture, city, town, dashes"},
    {"新潟県新潟市東区津島屋6-12-3", "9500801", "prefecture, city, town, dashes"},
    {"静岡県御殿場市塚原4-40-5", "4120017", "prefecture, city, town, dashes"},
    {"青森県上北郡横浜町舘の後7-23-28", "0394133", "prefecture, city, town, dashes"},
    {"埼玉県児玉郡上里町七本木6-24-20", "3690306", "prefecture, city, town, dashes"},
    {"福岡県柳川市細工町3-35-11", "8320037", "prefecture, city, town, dashes"},
    {"宮城県栗原市金成藤渡戸6-14-23", "9894803", "prefecture, city, town, dashes"},
    {"新潟県長岡市日越3-26-15", "9402138", "prefecture, city, town, dashes"},
    {"岡山県真庭市蒜山富掛田6-33-3", "7170502", "prefecture, city, town, dashes"},
    {"岩手県盛岡市肴町4-19-9", "0200878", "prefecture, city, town, dashes"},
    {"石川県金沢市宮保町6-26-19", "9200006", "prefecture, city, town, dashes"},
    {"東京都三鷹市下連雀5-37-12", "1810013", "prefecture, city, town, dashes"},
    {"山口県山陽小野田市西沖2-18-14", "7560885", "prefecture, city, town, dashes"},
    {"北海道野付郡別海町床丹1番地14", "0860655", "block range"},
    {"北海道夕張郡栗山町桜山200番地18", "0680358", "block range"},
    {"新潟県長岡市脇川新田町970番地28", "9540181", "block range"},
    {"鹿児島県日置市日吉町吉利5619番地9", "8993103", "block range"},
    {"北海道夕張郡由仁町熊本314番地4", "0691215", "block range"},
    {"新潟県南魚沼市宇津野新田718番地19", "9496607", "block range"},
    {"大分県竹田市久保1449番地8", "8780256", "block range"},
    {"北海道苫小牧市一本松町9番地25", "0530001", "block range"},
    {"神奈川県秦野市栃窪603番地10", "2570016", "block range"},
    {"北海道苫小牧市晴海町9番地30", "0591374", "block range"},
    {"神埼市神埼町鶴372-22", "8420107", "block range, dashes"},
    {"東大阪市山手町2018-10", "6300272", "block range, dashes"},
    {"寒河江市中央工業団地1-23", "9900561", "block range, dashes"},
    {"富良野市東山1710-10", "0792133", "block range, dashes"},
    {"札幌市南区常盤126-20", "0050865", "block range, dashes"},
    {"苫小牧市晴海町13-9", "0591374", "block range, dashes"},
    {"塩谷郡塩谷町上寺島1694-16", "3212501", "block range, dashes"},
    {"中野市田上2036-9", "3892371", "block range, dashes"},
    {"薩摩川内市運動公園町3030-21", "8950214", "block range, dashes"},
    {"奈良市南新町7-17", "6308356", "block range, dashes"},
    {"奈良県奈良市南新町十九番地", "6308356", "block range, kanji"},
    {"佐賀県神埼市神埼町鶴七百三十五番地", "8420107", "block range, kanji"},
    {"北海道紋別郡湧別町福島五百三十六番地", "0930735", "block range, kanji"},
    {"長野県中野市田上千九百五十七番地", "3892371", "block range, kanji"},
    {"福岡県北九州市若松区赤岩町十一番地", "8080175", "block range, kanji"},
    {"岐阜県岐阜市早田二千七番地", "5008319", "block range, kanji"},
    {"北海道十勝郡浦幌町昆布刈石三十番地", "0895558", "block range, kanji"},
    {"茨城県常陸大宮市照田千三百四番地", "3192227", "block range, kanji"},
    {"新潟県妙高市樽本千百一番地", "3892261", "block range, kanji"},
    {"中野市田上２３２５", "3892371", "block range, full width, county left out"},
    {"旭川市神居町西丘１１", "0780186", "block range, full width, county left out"},
    {"苫小牧市一本松町１３", "0530001", "block range, full width, county left out"},
    {"佐渡市羽茂小泊１４１４", "9520421", "block range, full width, county left out"},
    {"竹田市久保１４４９", "8780256", "block range, full width, county left out"},
    {"由仁町熊本６２３", "0691215", "block range, full width, county left out"},
    {"旭川市東旭川町東桜岡４２８", "0788201", "block range, full width, county left out"},
    {"足寄町茂喜登牛２７８", "0893737", "block range, full width, county left out"},
    {"嘉麻市大隈７", "8210004", "block range, full width, county left out"},
    {"豊丘村河野７５６２", "3993311", "block range, full width, county left out"},
    {"北海道札幌市中央区南三十条西11丁目11-18", "0640930", "chome range"},
    {"広島県廿日市市大野1丁目29-11", "7390434", "chome range"},
    {"北海道旭川市８条通1丁目26-2", "0700038", "chome range"},
    {"愛知県大府市吉田町2丁目1-11", "4740048", "chome range"},
    {"北海道札幌市北区北十二条西2丁目2-15", "0010012", "chome range"},
    {"栃木県宇都宮市大和1丁目7-8", "3210162", "chome range"},
    {"大阪府大阪市中央区谷町3丁目16-12", "5400012", "chome range"},
    {"宮崎県日南市吾田東4丁目10-20", "8870041", "chome range"},
    {"北海道札幌市北区北十条西4丁目7-20", "0010010", "chome range"},
    {"北海道札幌市中央区南三条西26丁目14-19", "0640803", "chome range"},
    {"鹿児島市桜ケ丘1-28-9", "8910175", "chome range, dashes"},
    {"札幌市北区北十七条西2-20-13", "0010017", "chome range, dashes"},
    {"札幌市中央区北三条西6-7-6", "0600003", "chome range, dashes"},
    {"札幌市中央区大通西5-15-12", "0600042", "chome range, dashes"},
    {"旭川市３条通11-29-20", "0700033", "chome range, dashes"},
    {"江戸川区春江町4-2-19", "1340003", "chome range, dashes"},
    {"松本市石芝2-27-6", "3900845", "chome range, dashes"},
    {"港区芝浦2-5-16", "1080023", "chome range, dashes"},
    {"港区海岸1-30-16", "1050022", "chome range, dashes"},
    {"鹿児島市城山1-8-6", "8900013", "chome range, dashes"},
    {"宮崎県日南市吾田東八丁目十二番七号", "8892541", "chome range, kanji"},
    {"北海道札幌市北区北二十条西七丁目五番三号", "0010020", "chome range, kanji"},
    {"北海道札幌市東区北九条東十六丁目十九番十号", "0650009", "chome range, kanji"},
    {"宮城県仙台市宮城野区小田原二丁目十二番十三号", "9830803", "chome range, kanji"},
    {"東京都文京区白山三丁目二十五番十四号", "1120001", "chome range, kanji"},
    {"北海道旭川市宮下通二十六丁目二十二番十五号", "0788330", "chome range, kanji"},
    {"北海道小樽市銭函二丁目八番十一号", "0470261", "chome range, kanji"},
    {"鹿児島県鹿児島市桜ケ丘六丁目十六番十七号", "8910175", "chome range, kanji"},
    {"大阪府大阪市北区天神橋三丁目十番十四号", "5300041", "chome range, kanji"},
    {"鹿児島県鹿児島市桜ケ丘八丁目三十番十七号", "8900075", "chome range, kanji"},
    {"札幌市北区北十二条西２－１７－３", "0010012", "chome range, full width, county left out"},
    {"白山市柴木２－１－１３", "9202164", "chome range, full width, county left out"},
    {"宇都宮市大和１－３０－５", "3210162", "chome range, full width, county left out"},
    {"稚内市声問２－２７－８", "0986642", "chome range, full width, county left out"},
    {"松山市空港通１－２７－８", "7900054", "chome range, full width, county left out"},
    {"札幌市北区北十八条西１２－３０－１７", "0600818", "chome range, full width, county left out"},
    {"旭川市２条通１６－１３－１５", "0700032", "chome range, full width, county left out"},
    {"豊島区池袋１－２０－１３", "1700014", "chome range, full width, county left out"},
    {"苫小牧市あけぼの町１－７－１６", "0591366", "chome range, full width, county left out"},
    {"旭川市５条通１３－１－１２", "0700035", "chome range, full width, county left out"},
    {"東京都千代田区丸の内1-2-3 丸の内パークビルディング 13階", "1006913", "building after the numbers"},
    {"千代田区丸の内5丁目5番8号丸の内パークビルディング13F", "1006913", "building, floor as F"},
    {"千代田区丸の内1-2-3 丸の内パークビルディング", "1006990", "building, no floor"},
    {"千代田区丸の内1-2 丸の内パークビルディング B1F", "1006990", "building, basement"},
    {"千代田区丸の内丸の内パークビルディング13階", "1006913", "building named with the town"},
    {"東京都千代田区丸の内1-2-3 東京ビルディング 12階", "1006412", "building after the numbers"},
    {"千代田区丸の内5丁目2番6号東京ビルディング12F", "1006412", "building, floor as F"},
    {"千代田区丸の内1-2-3 東京ビルディング", "1006490", "building, no floor"},
    {"千代田区丸の内1-2 東京ビルディング B1F", "1006490", "building, basement"},
    {"千代田区丸の内東京ビルディング12階", "1006412", "building named with the town"},
    {"大阪府大阪市北区中之島1-2-3 中之島ダイビル 16階", "5306116", "building after the numbers"},
    {"大阪市北区中之島3丁目2番7号中之島ダイビル16F", "5306116", "building, floor as F"},
    {"大阪市北区中之島1-2-3 中之島ダイビル", "5306190", "building, no floor"},
    {"大阪市北区中之島1-2 中之島ダイビル B1F", "5306190", "building, basement"},
    {"大阪市北区中之島中之島ダイビル16階", "5306116", "building named with the town"},
    {"東京都港区虎ノ門1-2-3 虎ノ門ヒルズステーションタワー 45階", "1055545", "building after the numbers"},
    {"港区虎ノ門3丁目9番3号虎ノ門ヒルズステーションタワー45F", "1055545", "building, floor as F"},
    {"港区虎ノ門1-2-3 虎ノ門ヒルズステーションタワー", "1055590", "building, no floor"},
    {"港区虎ノ門1-2 虎ノ門ヒルズステーションタワー B1F", "1055590", "building, basement"},
    {"港区虎ノ門虎ノ門ヒルズステーションタワー45階", "1055545", "building named with the town"},
    {"埼玉県さいたま市中央区新都心1-2-3 明治安田生命さいたま新都心ビル 14階", "3306014", "building after the numbers"},
    {"さいたま市中央区新都心2丁目8番1号明治安田生命さいたま新都心ビル14F", "3306014", "building, floor as F"},
    {"さいたま市中央区新都心1-2-3 明治安田生命さいたま新都心ビル", "3306090", "building, no floor"},
    {"さいたま市中央区新都心1-2 明治安田生命さいたま新都心ビル B1F", "3306090", "building, basement"},
    {"さいたま市中央区新都心明治安田生命さいたま新都心ビル14階", "3306014", "building named with the town"},
    {"東京都港区六本木1-2-3 泉ガーデンタワー 7階", "1066007", "building after the numbers"},
    {"港区六本木5丁目9番4号泉ガーデンタワー7F", "1066007", "building, floor as F"},
    {"港区六本木1-2-3 泉ガーデンタワー", "1066090", "building, no floor"},
    {"港区六本木1-2 泉ガーデンタワー B1F", "1066090", "building, basement"},
    {"港区六本木泉ガーデンタワー7階", "1066007", "building named with the town"},
    {"東京都港区六本木1-2-3 住友不動産六本木グランドタワー 39階", "1066239", "building after the numbers"},
    {"港区六本木7丁目1番4号住友不動産六本木グランドタワー39F", "1066239", "building, floor as F"},
    {"港区六本木1-2-3 住友不動産六本木グランドタワー", "1066290", "building, no floor"},
    {"港区六本木1-2 住友不動産六本木グランドタワー B1F", "1066290", "building, basement"},
    {"港区六本木住友不動産六本木グランドタワー39階", "1066239", "building named with the town"},
    {"東京都新宿区西新宿1-2-3 新宿アイランドタワー 44階", "1631344", "building after the numbers"},
    {"新宿区西新宿7丁目9番4号新宿アイランドタワー44F", "1631344", "building, floor as F"},
    {"新宿区西新宿1-2-3 新宿アイランドタワー", "1631390", "building, no floor"},
    {"新宿区西新宿1-2 新宿アイランドタワー B1F", "1631390", "building, basement"},
    {"新宿区西新宿新宿アイランドタワー44階", "1631344", "building named with the town"},
    {"東京都千代田区丸の内1-2-3 新丸の内ビルディング 2階", "1006502", "building after the numbers"},
    {"千代田区丸の内7丁目9番2号新丸の内ビルディング2F", "1006502", "building, floor as F"},
    {"千代田区丸の内1-2-3 新丸の内ビルディング", "1006590", "building, no floor"},
    {"千代田区丸の内1-2 新丸の内ビルディング B1F", "1006590", "building, basement"},
    {"千代田区丸の内新丸の内ビルディング2階", "1006502", "building named with the town"},
    {"愛知県名古屋市中村区名駅1-2-3 ミッドランドスクエア 8階", "4506208", "building after the numbers"},
    {"名古屋市中村区名駅8丁目5番2号ミッドランドスクエア8F", "4506208", "building, floor as F"},
    {"名古屋市中村区名駅1-2-3 ミッドランドスクエア", "4506290", "building, no floor"},
    {"名古屋市中村区名駅1-2 ミッドランドスクエア B1F", "4506290", "building, basement"},
    {"名古屋市中村区名駅ミッドランドスクエア8階", "4506208", "building named with the town"},
    {"東京都港区赤坂1-2-3 赤坂Bizタワー 36階", "1076336", "building after the numbers"},
    {"港区赤坂4丁目7番9号赤坂Ｂｉｚタワー36F", "1076336", "building, floor as F"},
    {"港区赤坂1-2-3 赤坂Ｂｉｚタワー", "1076390", "building, no floor"},
    {"港区赤坂1-2 赤坂Ｂｉｚタワー B1F", "1076390", "building, basement"},
    {"港区赤坂赤坂Ｂｉｚタワー36階", "1076336", "building named with the town"},
    {"東京都港区赤坂1-2-3 赤坂アークヒルズ・アーク森ビル 26階", "1076026", "building after the numbers"},
    {"港区赤坂3丁目3番9号赤坂アークヒルズ・アーク森ビル26F", "1076026", "building, floor as F"},
    {"港区赤坂1-2-3 赤坂アークヒルズ・アーク森ビル", "1076090", "building, no floor"},
    {"港区赤坂1-2 赤坂アークヒルズ・アーク森ビル B1F", "1076090", "building, basement"},
    {"港区赤坂赤坂アークヒルズ・アーク森ビル26階", "1076026", "building named with the town"},
    {"鳥取県岩美郡岩美町星降30-3", "6810000", "town not listed: city row"},
    {"茨城県神栖市銀河町17-4", "3140100", "town not listed: city row"},
    {"埼玉県児玉郡神川町幻野10-2", "3670200", "town not listed: city row"},
    {"島根県鹿足郡吉賀町雲海台9-1", "6995500", "town not listed: city row"},
    {"京都府乙訓郡大山崎町夢見台65-4", "6180000", "town not listed: city row"},
    {"秋田県にかほ市星降54-1", "0180400", "town not listed: city row"},
    {"岩手県滝沢市幻野40-9", "0200600", "town not listed: city row"},
    {"埼玉県比企郡ときがわ町雲海台50-6", "3550300", "town not listed: city row"},
    {"大阪府大阪市城東区星降75-8", "5360000", "town not listed: city row"},
    {"富山県氷見市星降64-2", "9350000", "town not listed: city row"},
    {"北海道紋別郡滝上町夢見台35-8", "0995600", "town not listed: city row"},
    {"北海道松前郡松前町星降46-3", "0491500", "town not listed: city row"},
    {"静岡県榛原郡吉田町星降22-6", "4210300", "town not listed: city row"},
    {"茨城県東茨城郡大洗町夢見台72-3", "3111300", "town not listed: city row"},
    {"山形県西村山郡河北町星降52-9", "9993500", "town not listed: city row"},
    {"上越市大島区牛が鼻79", "9421215", "ケ written ヶ, が or ケ"},
    {"川崎市麻生区千代ヶ丘336", "2150005", "ケ written ヶ, が or ケ"},
    {"丹生郡越前町西が丘56", "9160219", "ケ written ヶ, が or ケ"},
    {"延岡市旭が丘298", "8890507", "ケ written ヶ, が or ケ"},
    {"釧路市緑が岡237", "0850814", "ケ written ヶ, が or ケ"},
    {"大仙市南外北田山田ケ沢99", "0191832", "ケ written ヶ, が or ケ"},
    {"京都市伏見区深草フヶノ内町400", "6120018", "ケ written ヶ, が or ケ"},
    {"春日市白水が丘329", "8160845", "ケ written ヶ, が or ケ"},
    {"川辺郡猪名川町旭が丘390", "6660212", "ケ written ヶ, が or ケ"},
    {"半田市緑ケ丘130", "4750002", "ケ written ヶ, が or ケ"},
    {"北名古屋市鍜治ケ一色498", "4810037", "ケ written ヶ, が or ケ"},
    {"弘前市北瓦が町184", "0368012", "ケ written ヶ, が or ケ"},
    {"青森県上北郡七戸町市の渡384", "0392865", "ノ written の"},
    {"福井県敦賀市樋の水町443", "9140025", "ノ written の"},
    {"広島県江田島市江田島町宮の原208", "7372124", "ノ written の"},
    {"高知県高岡郡四万十町中の越165", "7860023", "ノ written の"},
    {"京都府八幡市内里巽の口168", "6148242", "ノ written の"},
    {"千葉県柏市逆井藤の台249", "2770041", "ノ written の"},
    {"京都府京都市西京区下津林芝の宮町313", "6158035", "ノ written の"},
    {"滋賀県高島市マキの町山中14", "5201806", "ノ written の"},
    {"兵庫県西宮市今津港町字宮ノ前396", "6638226", "字 and an unlisted sub-area"},
    {"新潟県長岡市梅田字宮ノ前566", "9494517", "字 and an unlisted sub-area"},
    {"北海道河東郡音更町然別字宮ノ前506", "0800351", "字 and an unlisted sub-area"},
    {"福島県伊達市上志和田字宮ノ前448", "9600453", "字 and an unlisted sub-area"},
    {"神奈川県横浜市鶴見区寛政町字宮ノ前770", "2300034", "字 and an unlisted sub-area"},
    {"群馬県伊勢崎市下道寺町字宮ノ前91", "3720843", "字 and an unlisted sub-area"},
    {"岡山県美作市鳥渕字宮ノ前745", "7012622", "字 and an unlisted sub-area"},
    {"宮城県大崎市古川北宮沢字宮ノ前837", "9896242", "字 and an unlisted sub-area"},
    {"北海道虻田郡倶知安町南四条西字宮ノ前313", "0440034", "字 and an unlisted sub-area"},
    {"福岡県柳川市矢加部字宮ノ前416", "8320004", "字 and an unlisted sub-area"},
    {"京都府京都市中京区下御霊前町字宮ノ前258", "6040995", "字 and an unlisted sub-area"},
    {"福井県小浜市北川字宮ノ前633", "9170014", "字 and an unlisted sub-area"},
};
// clang-format on

class ShippedAddressTest : public ::testing::Test
{
protected:
    // Runs once before the suite's tests rather than before each, so every test shares one folder
    // and one resolver. gtest runs it again for MendedAddressTest, which inherits it, so that
    // suite builds its own copy.
    static void SetUpTestSuite()
    {
        // A fresh temporary folder holds the source copy and the data built from it.
        folder = std::make_unique<testsupport::TempFolder>();
        // The source at TOVANE_SHIPPED_SOURCE is copied into the folder under the name
        // KEN_ALL.CSV, the name the rebuild is expected to find there.
        std::filesystem::copy_file(TOVANE_SHIPPED_SOURCE, folder->PathOf("KEN_ALL.CSV"));
        // The rebuild is handed testsupport's FakeTrash as its trash argument, and the fake lives
        // only for the set-up.
        testsupport::FakeTrash trash;
        // Builds the data files, ubinno.dat among them, into the same folder; the last argument is
        // left empty.
        const rebuild::RebuildResult rebuilt = rebuild::RebuildDataFiles(store::DataFolder(folder->Path()), trash, {});
        // On failure the set-up stops here with the rebuild's error described, and no resolver is
        // made.
        ASSERT_TRUE(rebuilt.ok) << rebuild::Describe(rebuilt.error);
        // Pinned only after the rebuild, so the resolver keeps to the files just built.
        resolver = std::make_unique<locate::AddressResolver>(store::DataFolder(folder->Path()).Pin());
    }
    // Runs once after the suite's last test.
    static void TearDownTestSuite()
    {
        // The resolver goes before the folder, so nothing still holds the pinned files when the
        // folder is released.
        resolver.reset();
        folder.reset();
    }

    // Codes in the order the resolver ranks them, best first, so codes.front() is its best answer.
    static std::vector<std::string> Codes(const locate::LocateResult& result)
    {
        std::vector<std::string> codes;
        for (const store::FoundRow& r : result.records)
            codes.emplace_back(store::Text(r.record.code));
        return codes;
    }

    // A fault fails the calling test, yet the result comes back, so the caller's own checks still
    // report what was found.
    static locate::LocateResult Locate(std::string_view address)
    {
        locate::LocateResult result = resolver->Locate(text::Utf8ToUtf16(address));
        EXPECT_FALSE(result.fault) << store::Describe(result.fault);
        return result;
    }

    // Shorthand for the tables below, which compare only codes.
    static std::vector<std::string> Codes(std::string_view address) { return Codes(Locate(address)); }

    // Static, so every test of the suite shares one built data set. Being non-inline, these
    // members need the definitions out of class below.
    static std::unique_ptr<testsupport::TempFolder> folder;
    static std::unique_ptr<locate::AddressResolver> resolver;
};

// Both start empty until SetUpTestSuite fills them.
std::unique_ptr<testsupport::TempFolder> ShippedAddressTest::folder;
std::unique_ptr<locate::AddressResolver> ShippedAddressTest::resolver;

// Each address must name its town's code first, and further candidates after it are allowed. For
// example, 島田市牧之原310 stays in the range's row, while 島田市牧之原255, an excepted number, must go to the
// town's other row.
TEST_F(ShippedAddressTest, NamesTheTownsCodeFirst)
{
    int hits = 0;
    // Every address is tried even after a miss, so one run reports all the misses.
    for (const Address& address : kAddresses) {
        const std::vector<std::string> codes = Codes(address.written);
        // An empty answer counts as a miss, since front() is only looked at when codes is not
        // empty.
        if (!codes.empty() && codes.front() == address.code) {
            ++hits;
            continue;
        }
        // Each miss is reported on its own, with the form and either the code given instead or
        // "nothing".
        ADD_FAILURE() << address.written << " (" << address.form << "): expected " << address.code << ", got "
                      << (codes.empty() ? std::string("nothing") : codes.front());
    }
    // std::size gives the table's length at compile time; the cast matches the type of hits for
    // the comparison.
    const auto total = static_cast<int>(std::size(kAddresses));
    // The tally is printed whether or not the test passes.
    std::cout << hits << " of " << total << " addresses get their town's code first\n";
    // The integer form of hits/total being at least 99 percent, with no division rounding. With
    // 400 addresses, hits must reach 396, since 396*100 = 39600 = 400*99.
    EXPECT_GE(hits * 100, total * 99);
}

// Where the address itself leaves the choice open, every candidate is listed.
TEST_F(ShippedAddressTest, ListsEveryCandidateOfAnOpenAddress)
{
    // One open address and the full list of codes, in the order expected.
    struct Open
    {
        const char* written;
        std::vector<std::string> codes;
    };
    // The 日野市豊田 case ties the answer's order to the reading order: the chome-first reading's row
    // comes before the 番地 reading's row.
    const Open open[] = {
        // The same city in two prefectures, no town to tell them apart.
        {"伊達市", {"0520000", "9600600"}},
        {"府中市", {"1830000", "7260000"}},
        // A town split by chome, no chome written.
        {"北海道札幌市中央区大通西", {"0600042", "0640820"}},
        // Kyoto: one town name, three rows told apart by the street written before it.
        {"京都市下京区稲荷町", {"6008022", "6008133", "6008098"}},
        // 1-2-3 is read as 1丁目2番3号 first, as 1番地2-3 after.
        {"日野市豊田1-2-3", {"1910053", "1910051"}},
    };
    // EXPECT_EQ on the vectors checks the count, the codes and their order together, and the
    // address is printed on a miss.
    for (const Open& o : open)
        EXPECT_EQ(Codes(o.written), o.codes) << o.written;
}

// The variant kanji are folded on both sides; none of them may make two different names of
// one city, or two cities' names, one.
TEST_F(ShippedAddressTest, VariantKanjiKeepEveryNameApart)
{
    // Maps each variant to its folded form, looked up one character at a time.
    std::map<char16_t, char16_t> folded;
    for (const locate::KanjiVariant& v : locate::KanjiVariants())
        folded[v.variant] = v.folded;
    // Takes the name by value and replaces each listed variant character in that copy. It folds
    // only what KanjiVariants lists, not widths or numerals.
    const auto fold = [&](std::u16string name) {
        for (char16_t& c : name)
            if (const auto it = folded.find(c); it != folded.end())
                c = it->second;
        return name;
    };
    // For each prefecture and city, the folded town name mapped to the first spelling met; two
    // spellings folding to one key fail the check below.
    std::map<std::u16string, std::map<std::u16string, std::u16string>> townsOfCity;
    // The folded city name mapped to its first spelling, across all prefectures. A city in two
    // prefectures with one spelling passes, as try_emplace then finds the same text.
    std::map<std::u16string, std::u16string> cities;
    // True while a note opened with （ has not yet been closed with ）.
    bool noteGoesOn = false;
    for (const store::PostcodeRecord& record :
         testsupport::ReadRecords<store::PostcodeRecord>(folder->PathOf("ubinno.dat"))) {
        // Each field is read with store::Text and converted to UTF-16 for folding.
        const std::u16string city = text::ToUtf16(store::Text(record.city));
        const std::u16string town = text::ToUtf16(store::Text(record.town));
        // The rest of a note the post office continued from the row before is no name.
        const bool continued = noteGoesOn;
        // npos when the row has no （, and substr then keeps the whole town.
        const std::size_t open = town.find(u'（');
        // Traced through the Country data's 協和 rows: the first holds （ but no ）, so the next row
        // is marked as continued. The second is continued and has no ）, so the third is marked
        // too. The third holds the ）, so the row after it is read as a name again.
        noteGoesOn = (continued || open != std::u16string::npos) && town.find(u'）') == std::u16string::npos;
        // Continued rows are skipped only after noteGoesOn is updated, so a note over three or
        // more rows is followed to its end.
        if (continued)
            continue;
        // The town's name without its note, so 協和（その他） gives 協和.
        const std::u16string name = town.substr(0, open);
        // Towns are kept apart per prefecture and city, so one town name in two cities is no
        // clash.
        const std::u16string place = text::ToUtf16(store::Text(record.prefecture)) + city;
        // try_emplace stores the city's spelling only when its folded form is new, and returns the
        // entry either way.
        const auto [sameCity, newCity] = cities.try_emplace(fold(city), city);
        // Fails when another spelling of a city that folds to the same key was met first.
        EXPECT_EQ(text::Utf16ToUtf8(sameCity->second), text::Utf16ToUtf8(city));
        // The same test for town names within one place, with the place printed on a miss.
        const auto [same, added] = townsOfCity[place].try_emplace(fold(name), name);
        EXPECT_EQ(text::Utf16ToUtf8(same->second), text::Utf16ToUtf8(name)) << text::Utf16ToUtf8(place);
    }
    // More than 1800 distinct cities shows the checks above ran over a full data set rather than a
    // few rows.
    EXPECT_GT(cities.size(), 1800u);
}

// One address whose handling is pinned down, with the code expected first and the Reached grade
// the resolver must report.
struct Mended
{
    const char* name;
    const char* written;
    const char* code; // the first code
    store::Reached reached;
};

// Parameterized on Mended over the shipped data, inheriting the fixture's static set-up.
class MendedAddressTest : public ShippedAddressTest, public ::testing::WithParamInterface<Mended>
{
};

// Locate is called once, and its result is used for both checks.
TEST_P(MendedAddressTest, FindsTheCodeAndSaysHow)
{
    const locate::LocateResult result = Locate(GetParam().written);
    const std::vector<std::string> codes = Codes(result);
    // An answer with no code compares as the empty string.
    EXPECT_EQ(codes.empty() ? "" : codes.front(), GetParam().code);
    // Both the first code and how it was reached must match, so a right code reached another way
    // fails.
    EXPECT_EQ(store::Describe(result.reached), store::Describe(GetParam().reached));
}

using store::Reached;

// Unlike kAddresses, each case also fixes the Reached grade. TownOnly is expected where the town
// is found but what follows it, a 字 or an old prefix such as 四谷, decides no row. CityOnly is
// expected where only the city's rows answer, as for a whole village, a bare number after the city
// or a misspelt town. Several is expected where a ward written without its city leaves more than
// one city with the town.
INSTANTIATE_TEST_SUITE_P(
    Cases, MendedAddressTest,
    ::testing::Values(
        // 大字 and 字 inside the town's name, after a former town's name.
        Mended{"DaijiAfterAFormerTown", "佐賀県佐賀市大和町大字尼寺2907", "8400201", Reached::TownAndNote},
        Mended{"AzaAfterAFormerTown", "岡崎市羽根町字陣場47", "4440815", Reached::TownAndNote},
        Mended{"MarkerEndsTheName", "福島市飯坂町大字湯野字田中1", "9600211", Reached::TownAndNote},
        Mended{"AzaNameIsNoPartOfTheTown", "黒川郡大和町吉岡字東柴崎62", "9813621", Reached::TownAndNote},
        // Variant kanji, written for the data's or the other way round.
        Mended{"VariantAji", "鯵ヶ沢町本町1", "0382753", Reached::TownAndNote},
        Mended{"VariantYusu", "梼原町梼原1", "7850610", Reached::TownAndNote},
        Mended{"VariantE", "須恵町上須恵1", "8112114", Reached::TownAndNote},
        Mended{"VariantTaka", "髙知県髙知市本町1", "7800870", Reached::TownAndNote},
        Mended{"VariantSaki", "長﨑県長﨑市万才町1", "8500033", Reached::TownAndNote},
        // A ward without its city: of the cities with a 中央区, only Hamamatsu's has a 鍛冶町; Tokyo's
        // 中央区 is a city of that very name.
        Mended{"WardOfOneCity", "中央区鍛冶町1-2", "4300933", Reached::TownAndNote},
        Mended{"WardOfSeveralCities", "中央区本町1", "2600012", Reached::Several},
        Mended{"TokyoWardFirst", "中央区銀座1-1", "1040061", Reached::TownAndNote},
        // A misspelt town: the city's row, never taken for found.
        Mended{"MisspeltTown", "世田谷区三軒茶家1-2-3", "1540000", Reached::CityOnly},
        // The prefecture without 都, 府 or 県; a city that begins like a prefecture.
        Mended{"PrefectureWithoutTo", "東京千代田区丸の内1-1", "1000005", Reached::TownAndNote},
        Mended{"PrefectureWithoutKen", "愛知岡崎市羽根町陣場47", "4440815", Reached::TownAndNote},
        Mended{"CityNamedLikeItsPrefecture", "京都市中京区河原町通二条南入一之船入町537", "6040924",
               Reached::TownAndNote},
        // What follows a town's name: a 字 rather than an old prefix, a digit of a longer name.
        Mended{"FormerTownThenItsAza", "蒲郡市形原町港町155", "4430104", Reached::TownOnly},
        Mended{"TownThenItsAza", "小諸市古城乙1210", "3840032", Reached::TownOnly},
        Mended{"OldPrefixOfAMachi", "新宿区四谷荒木町5", "1600007", Reached::TownOnly},
        Mended{"DigitOfALongerName", "小牧市大字久保一色佃1010-1", "4850003", Reached::TownOnly},
        // The city's own rows.
        Mended{"WholeVillage", "利島村248", "1000301", Reached::CityOnly},
        Mended{"NumberAfterTheCity", "岡谷市123", "3940091", Reached::CityOnly}),
    testsupport::CaseName());

} // namespace
